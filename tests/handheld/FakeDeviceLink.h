#pragma once
// A serial link whose device is a scripted fake that the test keeps: what the link writes, the
// rates it sets, refusals and failures are all in the test's hands.
#include <memory>

#include "common/FakeSerialDevice.h"
#include "RecordingUi.h"
#include "handheld/core/SerialLink.h"

namespace testutil {

// The link owns its device; this one forwards to the fake that the test shares.
class ForwardDevice : public SerialDevice {
 public:
  explicit ForwardDevice(std::shared_ptr<FakeSerialDevice> f) : f_(std::move(f)) {}
  int Open(const std::string& p) override { return f_->Open(p); }
  void Close() override { f_->Close(); }
  bool IsOpen() const override { return f_->IsOpen(); }
  int ApplyLineSettings(const SerialLineSettings& s) override { return f_->ApplyLineSettings(s); }
  int Read(void* b, size_t m, size_t& g) override { return f_->Read(b, m, g); }
  int Write(const void* b, size_t s, int t, size_t& w) override { return f_->Write(b, s, t, w); }
  SerialWait Wait(int t, int w, bool i) override { return f_->Wait(t, w, i); }
  int InputPending(size_t& c) override { return f_->InputPending(c); }
  int OutputPending(size_t& c) override { return f_->OutputPending(c); }
  int ModemLines(uint32_t& l, bool& p) override { return f_->ModemLines(l, p); }
  int Counters(SerialCounters& c, bool& p) override { return f_->Counters(c, p); }
  int Flush(bool i, bool o) override { return f_->Flush(i, o); }
  void AbortWaits() override { f_->AbortWaits(); }

 private:
  std::shared_ptr<FakeSerialDevice> f_;
};

struct FakeDeviceLink {
  FakeDeviceLink() { link.SetPortString("Serial   /dev/fake0"); }
  std::shared_ptr<FakeSerialDevice> fake = std::make_shared<FakeSerialDevice>();
  RecordingUi ui;
  handheld::SerialLink link{ui, [f = fake] { return std::make_unique<ForwardDevice>(f); }};
};

}  // namespace testutil
