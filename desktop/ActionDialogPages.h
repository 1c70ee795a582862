#pragma once
// What the command dialog's pages hold and what their OK buttons do, without any widget: the values
// of each page's controls, how a page is restored from the settings record when the dialog opens,
// and how a page's values become the receiver command sent in the protocol of the moment.
//
// Every OK checks all of its page's fields before it changes the settings record or writes a byte,
// so a bad text never leaves half a command on the line (a power mode without its acquisition
// limits, say) or a record that no longer matches what the receiver got. A check that fails raises
// EConvertError or EListError with the text the user sees; the dialog then stays open.
//
// Everything here runs on the GUI thread, like the components it drives.
#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "platform/Format.h"
#include "protocols/SetRecord.h"

class TComLink;
class TSiRFProtocol;
class TNMEA0183;

// A list item asked for that is not there ("List index out of bounds (-1)").
class EListError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Items of the Initialize page's "Reset Mode:" group, in order, with the reset value each stands for.
inline constexpr std::array<const char*, 5> kStartItems = {"Hot Start", "Warm Start(No lnit)", "Warm Start(lnit)",
                                                           "Cold Start", "Factory"};
inline constexpr std::array<ResetMode, 5> kStartModes = {rmHot, rmWarmNoInit, rmWarmInit, rmCold, rmFactory};
inline constexpr int kStartWarmInit = 2;

// The NMEA page's messages, in NMEARateItem order, and its baud rates after a switch to NMEA.
inline constexpr std::array<const char*, kNMEARateItems> kNMEAMsgItems = {"GGA", "GLL", "GSA",    "GSV",    "RMC",
                                                                          "VTG", "MSS", "USER 8", "USER 9", "USER 10"};
inline constexpr std::array<uint32_t, 5> kNMEABaudRates = {4800, 9600, 19200, 38400, 57600};
inline constexpr std::array<int, kNMEARateItems> kDefaultNMEARates = {1, 0, 5, 5, 1, 1, 0, 0, 0, 0};

// The Main Port page's baud rates.
inline constexpr std::array<uint32_t, 4> kMainBaudRates = {4800, 9600, 19200, 38400};

// The Power Manager page's modes, in order.
enum TPowerModeItem : int { pmContinuous = 0, pmTricklePower = 1, pmPushToFix = 2 };
inline constexpr std::array<const char*, 3> kPowerModeItems = {"Continuous", "Trickle Power", "Push To Fix"};

struct TInitPageValues {
  std::string X = "0", Y = "0", Z = "0", ClockDrift = "0";
  std::string WeekNumber = "0", TOW = "0", Channels = "12";
  int Start = 0;  // index into kStartItems
  bool RawTrack = true;
  bool DevelopData = true;
};

struct TNMEAPageValues {
  std::array<bool, kNMEARateItems> Selected{};
  std::array<int, kNMEARateItems> Rates = kDefaultNMEARates;  // up-down positions, 0 to 255
  bool UseCheckSums = false;
  int BaudIndex = 0;  // into kNMEABaudRates; -1 none
};

struct TMainPortPageValues {
  int BaudIndex = -1;  // into kMainBaudRates; -1 none
  std::string DataBits = "8";
  std::string StopBits = "1";
  std::string Parity = "None";  // shown only
};

struct TPowerPageValues {
  int Mode = pmContinuous;
  int UpdateRate = 2;  // seconds, 1 to 10000
  int OnTime = 400;    // milliseconds, 200 to 900
  std::string MaxOffTime = "30000";
  std::string MaxSearchTime = "120000";
};

// ---- restoring the pages when the dialog opens

// The live position and clock drift; then, when an initialise command went out in SiRF binary during
// this run, that command instead (a factory reset shows as "Hot Start").
void RestoreInitPage(TInitPageValues& page, const TSetRecord& SR);
// Message selection, rates (a rate of 0 shows as 1), checksum choice and baud after a switch.
void RestoreNMEAPage(TNMEAPageValues& page, const TSetRecord& SR);
// The item of the port's present rate, or none.
void RestoreMainPortPage(TMainPortPageValues& page, uint32_t commBaudRate);
// The mode and on-time last sent, when one was.
void RestorePowerPage(TPowerPageValues& page, const TSetRecord& SR);

// ---- what each OK builds (checks every field first; raises on a bad one)

// The reset configuration byte of the page's choices.
uint8_t ResetConfigOf(const TInitPageValues& page);
// Message 128 as the page sends it (ID 128; position only for "Warm Start(lnit)").
TNaviInitMsg BuildNaviInit(const TInitPageValues& page);
// Message 129 (ID 129, mode 2) as the page sends it.
TSwitchNMEAMsg BuildSwitchNMEA(const TNMEAPageValues& page);
// The main port record as the page fills it (no message ID).
TSerialPortMsg BuildSerialPort(const TMainPortPageValues& page);
// Message 151 (ID 151) as the page sends it.
TLowPowerMsg BuildLowPower(const TPowerPageValues& page);
// The acquisition limits of "Trickle Power" (milliseconds, never negative), put into `params`.
void BuildLPAcqParams(const TPowerPageValues& page, TLPAcqParamsMsg& params);

// ---- the OK buttons

// The components a page sends through, as the main window holds them.
struct TCommandTarget {
  TComLink& Comm;
  TSiRFProtocol& SiRF;
  TNMEA0183& NMEA;
  TSetRecord& SR;
};

void SendInitData(const TInitPageValues& page, TCommandTarget& target);
void SendSwitchNMEA(const TNMEAPageValues& page, TCommandTarget& target);
void SetMainPort(const TMainPortPageValues& page, TCommandTarget& target);
void SetPowerMode(const TPowerPageValues& page, TCommandTarget& target);
