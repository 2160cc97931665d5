/*
 * A global pointer holds the observer in force; each scoped object swaps in its own and remembers
 * the one before, so nested scopes form a stack.
 */
#include "driver/batch_observer.h"

namespace pathinc {
namespace {

class NoObserver final : public BatchObserver {
 public:
  void FileStarted(std::string_view, std::string_view) override {}
  void FirstLineRead(std::string_view) override {}
  void FileDone() override {}
};

BatchObserver* installed_observer = nullptr;

}  // namespace

BatchObserver& CurrentBatchObserver() {
  static NoObserver none;
  return installed_observer != nullptr ? *installed_observer : none;
}

ScopedBatchObserver::ScopedBatchObserver(BatchObserver& observer) : previous_(installed_observer) {
  installed_observer = &observer;
}

// Scopes must end in reverse order of creation, or a pointer to an ended observer comes back.
ScopedBatchObserver::~ScopedBatchObserver() {
  installed_observer = previous_;
}

}  // namespace pathinc
