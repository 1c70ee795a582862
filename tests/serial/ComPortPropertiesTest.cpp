// The port's state without a device: setter rules, option objects, the flags word.
#include "common/FakeSerialDevice.h"
#include "platform/MainThreadDispatcher.h"
#include "serial/ComPort.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// Each test gets a port built on a fake device that the test shares, so it can count the port's
// opens and read back every line setting the port hands over, with no real device involved.
struct ComPortProperties : ::testing::Test {
  MainThreadDispatcher dispatcher;
  std::shared_ptr<testutil::FakeSerialDevice> device = std::make_shared<testutil::FakeSerialDevice>();
  TComPort port{dispatcher, device};
};

TEST_F(ComPortProperties, EventMaskTable) {
  // Event bits combine by OR: received character is 0x0001 and transmit empty is 0x0004, so the
  // pair gives 0x0005.
  EXPECT_EQ(EventsToMask({evRxChar, evTxEmpty}), 0x0005u);
  struct Row {
    TComEvent event;
    uint32_t bit;
  } rows[] = {{evRxChar, 0x0001}, {evTxEmpty, 0x0004}, {evRxFlag, 0x0002}, {evRing, 0x0100},
              {evBreak, 0x0040},  {evCTS, 0x0008},     {evDSR, 0x0010},    {evError, 0x0080},
              {evRLSD, 0x0020},   {evRx80Full, 0x0400}};
  // Each row is checked in both directions, so it proves the event-to-bit mapping and the
  // bit-to-event mapping.
  for (const Row& r : rows) {
    EXPECT_EQ(EventsToMask(TComEvents{r.event}), r.bit);
    EXPECT_EQ(MaskToEvents(r.bit), TComEvents{r.event});
  }
  // 0x0800 is above the highest bit in the table (0x0400), so it maps to no event. 0xFFFF covers
  // every listed bit, so it yields the full set.
  EXPECT_TRUE(MaskToEvents(0x0800).Empty());
  EXPECT_EQ(MaskToEvents(0xFFFF), AllComEvents);
}

TEST_F(ComPortProperties, NameAndRateChangesOnAClosedPort) {
  int nameChanges = 0, rateChanges = 0;
  port.OnComPortChange = [&](TObject* sender) {
    EXPECT_EQ(sender, &port);
    ++nameChanges;
  };
  port.OnBaudRateChange = [&](TObject*) { ++rateChanges; };
  // "com1" normalises to the port's current name, so no change is reported and the count stays 0.
  port.SetComName("com1");  // the same after normalising
  EXPECT_EQ(nameChanges, 0);
  port.SetComName("com3");
  EXPECT_EQ(port.ComName(), "COM3");
  // An unrecognised COM-style name falls back to COM1. That still differs from COM3, so three
  // changes are counted here: com3, COMX and /dev/ttyUSB0.
  port.SetComName("COMX");
  EXPECT_EQ(port.ComName(), "COM1");
  port.SetComName("/dev/ttyUSB0");
  EXPECT_EQ(port.ComName(), "/dev/ttyUSB0");
  EXPECT_EQ(port.DevicePath(), "/dev/ttyUSB0");
  EXPECT_EQ(nameChanges, 3);

  // 9600 is the rate the port already has, so no event fires; only the move to 4800 counts.
  port.SetBaudRate(9600);
  EXPECT_EQ(rateChanges, 0);
  port.SetBaudRate(4800);
  EXPECT_EQ(port.BaudRate(), 4800u);
  EXPECT_EQ(rateChanges, 1);
  EXPECT_EQ(device->Opens(), 0) << "no device is touched while closed";
  EXPECT_TRUE(device->Applied().empty());
}

TEST_F(ComPortProperties, QueueSizesAreKeptEven) {
  struct Case {
    int set, stored;
  } cases[] = {{2047, 2046}, {2048, 2048}, {-3, -3}, {1, 0}, {1025, 1024}, {0, 0}};
  for (const Case& c : cases) {
    port.Buffer().SetInputSize(c.set);
    EXPECT_EQ(port.Buffer().InputSize(), c.stored) << c.set;
    port.Buffer().SetOutputSize(c.set);
    EXPECT_EQ(port.Buffer().OutputSize(), c.stored) << c.set;
  }
}

TEST_F(ComPortProperties, FlowControlShorthand) {
  struct Read {
    TRTSFlowControl rts;
    bool cts, in, out;
    TDTRFlowControl dtr;
    TFlowControl expected;
  } reads[] = {
      {rtsHandshake, true, false, false, dtrDisable, fcHardware},
      {rtsHandshake, true, false, false, dtrHandshake, fcHardware},  // DTR plays no part
      {rtsDisable, false, true, true, dtrDisable, fcSoftware},
      {rtsDisable, false, false, false, dtrEnable, fcNone},
      {rtsHandshake, true, false, true, dtrDisable, fcCustom},
      {rtsEnable, false, false, false, dtrDisable, fcCustom},
      {rtsDisable, false, true, false, dtrDisable, fcCustom},
  };
  // The shorthand reads fcHardware for RTS handshake plus CTS flow with both XON/XOFF off,
  // whatever DTR is. It reads fcSoftware for both XON/XOFF directions with RTS disabled and no CTS
  // flow, and fcNone when all are off. Any other mix reads fcCustom.
  for (const Read& r : reads) {
    TComFlowControl f;
    f.SetControlRTS(r.rts);
    f.SetOutCTSFlow(r.cts);
    f.SetXonXoffIn(r.in);
    f.SetXonXoffOut(r.out);
    f.SetControlDTR(r.dtr);
    EXPECT_EQ(f.FlowControl(), r.expected);
  }

  TComFlowControl& f = port.FlowControl();
  f.SetControlRTS(rtsEnable);
  f.SetXonXoffIn(true);
  // Writing fcHardware overwrites the earlier rtsEnable and XON/XOFF-in settings. The shorthand
  // sets RTS, CTS and both XON/XOFF directions together.
  f.SetFlowControl(fcHardware);
  EXPECT_EQ(f.ControlRTS(), rtsHandshake);
  EXPECT_TRUE(f.OutCTSFlow());
  EXPECT_FALSE(f.XonXoffIn());
  EXPECT_FALSE(f.XonXoffOut());
  EXPECT_EQ(f.FlowControl(), fcHardware);
  f.SetFlowControl(fcSoftware);
  EXPECT_EQ(f.ControlRTS(), rtsDisable);
  EXPECT_FALSE(f.OutCTSFlow());
  EXPECT_EQ(f.FlowControl(), fcSoftware);
  // fcCustom works only as a reading; writing it leaves the individual flags as they were.
  f.SetFlowControl(fcCustom);
  EXPECT_EQ(f.FlowControl(), fcSoftware) << "custom changes nothing";
}

TEST_F(ComPortProperties, FlagsWord) {
  struct Case {
    const char* name;
    std::function<void(TComPort&)> set;
    uint32_t flags;
  } cases[] = {
      {"defaults", [](TComPort&) {}, 0x0001},
      {"hardware", [](TComPort& p) { p.FlowControl().SetFlowControl(fcHardware); }, 0x2005},
      {"software", [](TComPort& p) { p.FlowControl().SetFlowControl(fcSoftware); }, 0x0301},
      {"check and replace",
       [](TComPort& p) {
         // Check adds 0x0002 and replace adds 0x0400 on top of the default 0x0001, giving 0x0403.
         // Replace on its own leaves 0x0001, so it counts only together with check.
         p.Parity().SetCheck(true);
         p.Parity().SetReplace(true);
       },
       0x0403},
      {"replace without check", [](TComPort& p) { p.Parity().SetReplace(true); }, 0x0001},
      {"DTR enable", [](TComPort& p) { p.FlowControl().SetControlDTR(dtrEnable); }, 0x0011},
      {"DTR handshake", [](TComPort& p) { p.FlowControl().SetControlDTR(dtrHandshake); }, 0x0021},
      {"RTS enable", [](TComPort& p) { p.FlowControl().SetControlRTS(rtsEnable); }, 0x1001},
      {"RTS toggle", [](TComPort& p) { p.FlowControl().SetControlRTS(rtsToggle); }, 0x3001},
      {"discard NUL", [](TComPort& p) { p.SetDiscardNull(true); }, 0x0801},
      {"DSR flow and sensitivity",
       [](TComPort& p) {
         // DSR output flow and DSR sensitivity together add 0x0048 to the default 0x0001.
         p.FlowControl().SetOutDSRFlow(true);
         p.FlowControl().SetDSRSensitivity(true);
       },
       0x0049},
      {"continue on XOFF", [](TComPort& p) { p.FlowControl().SetTxContinueOnXoff(true); }, 0x0081},
  };
  for (const Case& c : cases) {
    // A fresh port for each case keeps earlier settings out of the flags word being checked.
    TComPort p(dispatcher, std::make_shared<testutil::FakeSerialDevice>());
    c.set(p);
    EXPECT_EQ(p.DcbFlags(), c.flags) << c.name;
  }
}

TEST_F(ComPortProperties, AssigningAnOptionObjectCopiesItsValuesAndAppliesOnce) {
  port.SetComName("/dev/ttyFAKE0");
  port.SetEvents({});
  // The port is opened on the fake device so that later assignments can be counted as applied
  // settings. The baseline includes whatever the open itself applied.
  port.SetConnected(true);
  size_t applied = device->Applied().size();

  TComParity parity;  // on its own: only stores
  parity.SetBits(prEven);
  parity.SetCheck(true);
  // Assigning a whole option object copies its values into the port's own object and applies the
  // line settings once.
  port.SetParity(parity);
  EXPECT_EQ(port.Parity().Bits(), prEven);
  EXPECT_TRUE(port.Parity().Check());
  EXPECT_EQ(device->Applied().size(), applied + 1);
  parity.SetBits(prOdd);  // the port keeps its own copy
  EXPECT_EQ(port.Parity().Bits(), prEven);
  EXPECT_EQ(device->Applied().size(), applied + 1);

  TComFlowControl flow;
  flow.SetFlowControl(fcHardware);
  port.SetFlowControl(flow);
  EXPECT_EQ(device->Applied().size(), applied + 2);
  // The fcHardware shorthand reaches the device as CTS output flow plus RTS in handshake mode.
  EXPECT_TRUE(device->Applied().back().ctsOutputFlow);
  EXPECT_EQ(device->Applied().back().rts, SerialLineControl::Handshake);

  // A custom write re-applies even though nothing changed.
  port.FlowControl().SetFlowControl(fcCustom);
  EXPECT_EQ(device->Applied().size(), applied + 3);

  TComTimeouts timeouts;
  timeouts.SetWriteTotalConstant(50);
  // Timeouts and buffer sizes are copied into the port just as parity was.
  port.SetTimeouts(timeouts);
  EXPECT_EQ(port.Timeouts().WriteTotalConstant(), 50);
  TComBuffer buffer;
  buffer.SetInputSize(2048);
  port.SetBuffer(buffer);
  EXPECT_EQ(port.Buffer().InputSize(), 2048);
  EXPECT_EQ(device->Applied().size(), applied + 3) << "timeouts and queue sizes are no line setting";
}

TEST_F(ComPortProperties, LineSettingsHandedToTheDevice) {
  port.SetBaudRate(115200);
  port.SetDataBits(dbSeven);
  port.SetStopBits(sbTwoStopBits);
  port.Parity().SetBits(prSpace);
  // The XON and XOFF characters are passed to the device as given.
  port.FlowControl().SetXonChar(19);
  port.FlowControl().SetXoffChar(17);
  port.FlowControl().SetControlDTR(dtrEnable);
  // The device-facing settings are built from the port's properties while the port is still
  // closed.
  SerialLineSettings s = port.DeviceLineSettings();
  EXPECT_EQ(s.baudRate, 115200u);
  EXPECT_EQ(s.dataBits, 7);
  EXPECT_EQ(s.stopBits, SerialStopBits::Two);
  EXPECT_EQ(s.parity, SerialParity::Space);
  EXPECT_EQ(s.xonChar, 19);
  EXPECT_EQ(s.xoffChar, 17);
  EXPECT_EQ(s.dtr, SerialLineControl::On);
  // RTS was never set here, so its default reaches the device as Off.
  EXPECT_EQ(s.rts, SerialLineControl::Off);
  // One and a half stop bits have their own device value and are not rounded to one or two.
  port.SetStopBits(sbOne5StopBits);
  EXPECT_EQ(port.DeviceLineSettings().stopBits, SerialStopBits::OneAndHalf);
}

}  // namespace
