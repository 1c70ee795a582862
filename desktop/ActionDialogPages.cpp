/*
 * Turns the dialog pages' values into receiver commands and back. The Restore functions fill a
 * page from the settings record, and the Build functions parse and check a page into one message.
 * The four send functions each call a builder, store the result in the record and pass it to the
 * SiRF or NMEA protocol object that SR.Protocol() selects. Each send function builds before it
 * writes anything to SR, so an exception from a builder leaves both the record and the line
 * untouched. Failures leave as EConvertError or EListError for the caller to show.
 */
#include "desktop/ActionDialogPages.h"

#include "protocols/NMEA0183.h"
#include "protocols/NumericText.h"
#include "protocols/SiRFProtocol.h"
#include "serial/ComLink.h"

namespace {

std::string Decimal(int64_t value) { return std::to_string(value); }

// A text the command needs as a whole number.
int32_t ToInteger(const std::string& text) {
  int32_t value = 0;
  if (!TextToInteger(text, value)) throw EConvertError(Format("'%s' is not a valid integer value", {text}));
  return value;
}

[[noreturn]] void OutOfBounds(int index) { throw EListError(Format("List index out of bounds (%d)", {index})); }

template <typename Array>
auto Item(const Array& items, int index) {
  // A negative index fails the first test before the cast, so -1 (no item chosen) reports "List
  // index out of bounds (-1)" instead of wrapping to a huge size_t.
  if (index < 0 || static_cast<size_t>(index) >= items.size()) OutOfBounds(index);
  return items[static_cast<size_t>(index)];
}

// An acquisition limit in milliseconds: a whole number that is not negative. A negative one would
// reach the receiver as some four thousand million milliseconds.
uint32_t ToMilliseconds(const std::string& text) {
  int32_t value = 0;
  if (!IsInteger(text) || !TextToInteger(text, value)) {
    throw EConvertError(Format("'%s' is not a valid integer value", {text}));
  }
  // Text such as "-5" passes both integer checks and is stopped only here.
  if (value < 0) throw EConvertError(Format("'%s' is not a valid time: a time cannot be negative", {text}));
  return static_cast<uint32_t>(value);
}

// Sends a command that announced a receiver switch. Should the write fail, the switch will never
// happen, and a mark left behind would have every received block dropped from then on.
template <typename Send>
void SendWithSwitch(TSetRecord& SR, uint8_t pending, Send send) {
  // The mark is set before the write and cleared only on an exception, which is then rethrown
  // unchanged for the dialog to show.
  SR.FPendingSwitch = pending;
  try {
    send();
  } catch (...) {
    SR.FPendingSwitch = kSwitchNone;
    throw;
  }
}

}  // namespace

// ---- restoring

void RestoreInitPage(TInitPageValues& page, const TSetRecord& SR) {
  page.X = Decimal(SR.FNavigation.X);
  page.Y = Decimal(SR.FNavigation.Y);
  page.Z = Decimal(SR.FNavigation.Z);
  page.ClockDrift = Decimal(SR.FClockStatus.ClockDrift);
  const TNaviInitMsg& init = SR.FInitData;
  // A MID of 0 means no message 128 was stored, so only the live navigation values are shown and
  // the rest of the page keeps its defaults.
  if (init.MID == 0) return;
  page.X = Decimal(init.X);
  page.Y = Decimal(init.Y);
  page.Z = Decimal(init.Z);
  page.ClockDrift = Decimal(init.ClockDrift);
  // The stored time of week is divided by 100 for the edit, so 360000 shows as 3600.
  page.TOW = Decimal(init.GPSTOW / 100);
  page.WeekNumber = Decimal(init.GPSWeek);
  page.Channels = Decimal(init.Channels);
  const uint8_t rc = init.ResetConfig;
  // Cold is tested first, so a byte with both the cold and warm bits shows as Cold Start; warm
  // needs its bit and the init-valid bit together to show as item 2.
  if (rc & rcColdStart) {
    page.Start = 3;
  } else if ((rc & (rcInitDataValid | rcWarmStart)) == (rcInitDataValid | rcWarmStart)) {
    page.Start = kStartWarmInit;
  } else if (rc & rcWarmStart) {
    page.Start = 1;
  } else {
    page.Start = 0;
  }
  page.RawTrack = (rc & rcRawTrack) != 0;
  page.DevelopData = (rc & rcDevelopData) != 0;
}

void RestoreNMEAPage(TNMEAPageValues& page, const TSetRecord& SR) {
  page.BaudIndex = 0;
  for (size_t i = 0; i < kNMEABaudRates.size(); ++i) {
    // There is no break, so the last matching index wins; a rate not in the list leaves item 0
    // (4800).
    if (kNMEABaudRates[i] == SR.FSwitchNMEA.BaudRate) page.BaudIndex = static_cast<int>(i);
  }
  for (size_t k = 0; k < kNMEARateItems; ++k) {
    const uint8_t rate = SR.FSwitchNMEA.Rates[k].Rate;
    page.Rates[k] = rate == 0 ? 1 : rate;
    page.Selected[k] = SR.FMsgEnabled[k];
  }
  // Only message 0's flag is read, because BuildSwitchNMEA writes the same flag into all ten
  // entries.
  page.UseCheckSums = SR.FSwitchNMEA.Rates[0].CheckSum != 0;
}

void RestoreMainPortPage(TMainPortPageValues& page, uint32_t commBaudRate) {
  // A port rate outside kMainBaudRates, such as 57600, leaves no item chosen; OK then fails in
  // Item with index -1 until the user picks one.
  page.BaudIndex = -1;
  for (size_t i = 0; i < kMainBaudRates.size(); ++i) {
    if (kMainBaudRates[i] == commBaudRate) page.BaudIndex = static_cast<int>(i);
  }
}

void RestorePowerPage(TPowerPageValues& page, const TSetRecord& SR) {
  const TLowPowerMsg& low = SR.FLowPower;
  // A zero duty cycle leaves the page at its defaults.
  if (low.DutyCycle == 0) return;
  // Push-to-fix is tested first because its stored duty cycle of 10 would otherwise read as
  // Trickle Power; Continuous is stored as 1000.
  if (low.PushToFix == 1) {
    page.Mode = pmPushToFix;
  } else if (low.DutyCycle >= 1000) {
    page.Mode = pmContinuous;
  } else {
    page.Mode = pmTricklePower;
  }
  page.OnTime = static_cast<int>(low.OnTime);
}

// ---- building

uint8_t ResetConfigOf(const TInitPageValues& page) {
  // Item rejects a Start outside 0 to 4 with EListError.
  uint8_t rc = Item(kStartModes, page.Start);
  if (page.RawTrack) rc |= rcRawTrack;
  if (page.DevelopData) rc |= rcDevelopData;
  return rc;
}

TNaviInitMsg BuildNaviInit(const TInitPageValues& page) {
  TNaviInitMsg msg;
  msg.MID = 128;
  msg.ResetConfig = ResetConfigOf(page);
  // For other starts the position edits are not parsed, so text in them cannot block the command.
  if (page.Start == kStartWarmInit) {
    msg.X = ToInteger(page.X);
    msg.Y = ToInteger(page.Y);
    msg.Z = ToInteger(page.Z);
    msg.ClockDrift = ToInteger(page.ClockDrift);
  }
  // The time and channel edits are for show: the receiver is always given time 0 and 12 channels.
  msg.GPSTOW = 0;
  msg.GPSWeek = 0;
  msg.Channels = 12;
  return msg;
}

TSwitchNMEAMsg BuildSwitchNMEA(const TNMEAPageValues& page) {
  TSwitchNMEAMsg msg;
  msg.MID = 129;
  msg.Mode = 2;
  for (size_t k = 0; k < kNMEARateItems; ++k) {
    // An unselected message gets rate 0; a selected one keeps only its low byte, so 256 would go
    // out as 0.
    msg.Rates[k].Rate = page.Selected[k] ? static_cast<uint8_t>(page.Rates[k] & 0xFF) : 0;
    msg.Rates[k].CheckSum = page.UseCheckSums ? 1 : 0;
  }
  msg.BaudRate = static_cast<uint16_t>(Item(kNMEABaudRates, page.BaudIndex));
  return msg;
}

TSerialPortMsg BuildSerialPort(const TMainPortPageValues& page) {
  TSerialPortMsg msg;
  msg.BaudRate = Item(kMainBaudRates, page.BaudIndex);
  msg.DataBits = static_cast<uint8_t>(ToInteger(page.DataBits));
  msg.StopBits = static_cast<uint8_t>(ToInteger(page.StopBits));
  // The page's Parity text is not read; parity always goes out as 0.
  msg.Parity = 0;
  msg.Reserved = 0;
  return msg;
}

TLowPowerMsg BuildLowPower(const TPowerPageValues& page) {
  TLowPowerMsg msg;
  msg.MID = 151;
  msg.OnTime = static_cast<uint32_t>(page.OnTime);
  // Indexing this array checks that Mode is 0 to 2 before the switch, so only pmPushToFix reaches
  // the default branch.
  switch (Item(std::array<int, 3>{pmContinuous, pmTricklePower, pmPushToFix}, page.Mode)) {
    case pmContinuous:
      msg.PushToFix = 0;
      msg.DutyCycle = 1000;
      break;
    case pmTricklePower: {
      if (page.UpdateRate < 1) throw EConvertError(Format("'%d' is not a valid update rate", {page.UpdateRate}));
      // The share of each update period that the receiver is on, in tenths of a percent.
      const int32_t duty = (page.OnTime * 1000) / (page.UpdateRate * 1000);
      msg.PushToFix = 0;
      msg.DutyCycle = static_cast<uint16_t>(duty);
      break;
    }
    default:
      msg.PushToFix = 1;
      msg.DutyCycle = 10;
      break;
  }
  return msg;
}

void BuildLPAcqParams(const TPowerPageValues& page, TLPAcqParamsMsg& params) {
  // Both limits are parsed before params is touched, so a bad second value leaves the caller's
  // record as it was.
  const uint32_t maxOff = ToMilliseconds(page.MaxOffTime);
  const uint32_t maxSearch = ToMilliseconds(page.MaxSearchTime);
  params.MID = 167;
  params.MaxOffTime = maxOff;
  params.MaxSearchTime = maxSearch;
}

// ---- the OK buttons

void SendInitData(const TInitPageValues& page, TCommandTarget& target) {
  TSetRecord& SR = target.SR;
  if (SR.Protocol() == gpSiRF) {
    const TNaviInitMsg msg = BuildNaviInit(page);
    // Only this branch stores FInitData, which RestoreInitPage reads at the next opening; the NMEA
    // branch keeps its copy in FPSRF101.
    SR.FInitData = msg;
    target.SiRF.SetNaviInit(msg);
  } else if (SR.Protocol() == gpNMEA) {
    const TNaviInitMsg msg = BuildNaviInit(page);
    // The NMEA reset carries the same fields as message 128, with time and week forced to 0.
    TPSRF101Data data;
    data.X = msg.X;
    data.Y = msg.Y;
    data.Z = msg.Z;
    data.ClockDrift = msg.ClockDrift;
    data.GPSTOW = 0;
    data.GPSWeek = 0;
    data.Channels = msg.Channels;
    data.ResetConfig = msg.ResetConfig;
    SR.FPSRF101 = data;
    target.NMEA.SetNaviInit(data);
  }
}

void SendSwitchNMEA(const TNMEAPageValues& page, TCommandTarget& target) {
  TSetRecord& SR = target.SR;
  if (SR.Protocol() == gpSiRF) {
    const TSwitchNMEAMsg msg = BuildSwitchNMEA(page);
    SR.FMsgEnabled = page.Selected;
    SR.FSwitchNMEA = msg;
    // Only a connected link gets the pending-switch mark; without a connection the command is
    // passed on without it.
    if (target.Comm.Connected()) {
      SendWithSwitch(SR, kSwitchToNMEA, [&] { target.SiRF.SetNMEAMode(msg); });
    } else {
      target.SiRF.SetNMEAMode(msg);
    }
    target.NMEA.ClearBuffer();
  } else if (SR.Protocol() == gpNMEA) {
    const TSwitchNMEAMsg rates = BuildSwitchNMEA(page);
    SR.FMsgEnabled = page.Selected;
    // The rates sent in NMEA are not remembered, only which messages are on.
    for (size_t k = 0; k < kNMEARateItems; ++k) {
      TPSRF103Data data;
      // The loop sends one PSRF103 command per message, ten in all, each with the message number k
      // and mode 0.
      data.Msg = static_cast<uint8_t>(k);
      data.Mode = 0;
      data.Rate = rates.Rates[k].Rate;
      data.CheckSum = rates.Rates[k].CheckSum;
      target.NMEA.SetMsgRate(data);
    }
  }
}

void SetMainPort(const TMainPortPageValues& page, TCommandTarget& target) {
  TSetRecord& SR = target.SR;
  const TSerialPortMsg filled = BuildSerialPort(page);
  // The record takes the new settings even when no link is connected, and nothing is sent then.
  SR.FSerialPort.BaudRate = filled.BaudRate;
  SR.FSerialPort.DataBits = filled.DataBits;
  SR.FSerialPort.StopBits = filled.StopBits;
  SR.FSerialPort.Parity = filled.Parity;
  SR.FSerialPort.Reserved = filled.Reserved;
  if (!target.Comm.Connected()) return;
  if (SR.Protocol() == gpSiRF) {
    // The message ID is set only on the SiRF path.
    SR.FSerialPort.MID = 134;
    SendWithSwitch(SR, kSwitchMainPortBaud, [&] { target.SiRF.SetSerialPort(SR.FSerialPort); });
  } else if (SR.Protocol() == gpNMEA) {
    TPSRF100Data data;
    data.Protocol = 1;
    data.BaudRate = static_cast<int32_t>(SR.FSerialPort.BaudRate);
    // The NMEA command always asks for 8 data bits, 1 stop bit and no parity, whatever the page's
    // DataBits and StopBits held.
    data.DataBits = 8;
    data.StopBits = 1;
    data.Parity = 0;
    SendWithSwitch(SR, kSwitchMainPortBaud, [&] { target.NMEA.SetSerialPort(data); });
  }
}

void SetPowerMode(const TPowerPageValues& page, TCommandTarget& target) {
  TSetRecord& SR = target.SR;
  // Nothing is built or checked unless a link is connected in SiRF binary.
  if (!target.Comm.Connected() || SR.Protocol() != gpSiRF) return;
  const TLowPowerMsg low = BuildLowPower(page);
  const bool trickle = page.Mode == pmTricklePower;
  // acq starts from the stored limits, so in modes other than Trickle Power they are neither
  // changed nor sent.
  TLPAcqParamsMsg acq = SR.FLPAcqParams;
  if (trickle) BuildLPAcqParams(page, acq);
  SR.FLowPower = low;
  // Message 151 goes out before the acquisition limits.
  target.SiRF.SetLowPower(low);
  if (trickle) {
    SR.FLPAcqParams = acq;
    target.SiRF.SetLPAcqParams(acq);
  }
}
