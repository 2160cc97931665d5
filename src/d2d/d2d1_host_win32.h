// Direct2D on Windows: the platform's own declarations, used as the toolchain installs them.
// IID_ID2D1Factory and the other interface identifiers come from the system's uuid library.
#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif

#include <windows.h>

#include <cstdint>

#include <d2d1.h>
