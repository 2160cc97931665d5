// The Direct2D declarations of the host: the platform's own on Windows, our stand-in
// elsewhere. Program code includes this header and nothing else for Direct2D.
#pragma once

#include PATHINC_D2D1_HOST_HEADER
