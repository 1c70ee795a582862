#pragma once
// The common base of the desktop program's components, so that every event can name the component
// that fired it as its Sender (a handler may be called with no sender at all, as nullptr).
#include <functional>

class TObject {
 public:
  virtual ~TObject() = default;
};

// The plain event with nothing but the sender.
using TNotifyEvent = std::function<void(TObject* Sender)>;
