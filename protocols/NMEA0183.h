#pragma once
// The desktop program's NMEA 0183 component: it takes the bytes the main window reads from the port,
// cuts them into sentences at "$" and CR LF, reports whether the line carries NMEA, hands every
// sentence to the development event (and an optional log file), decodes the sentences it knows into
// their records and fires their events. It also recognises a receiver's baud rate from a chunk read
// at 19200 baud, and sends the SiRF NMEA-input commands.
//
// Thread: everything runs on the GUI thread. The serial port component hands its received-data
// event over synchronously, and events fire synchronously from inside Decode; nothing is locked.
// A handler may call AddData (the bytes are appended after the ones being decoded) but a nested
// Decode returns False without touching the buffer.
#include <cstdint>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "protocols/NMEAInput.h"
#include "protocols/NMEARecords.h"
#include "serial/ComLink.h"

class TNMEA0183 {
 public:
  using TNotifyEvent = std::function<void(TNMEA0183* Sender)>;
  using TDevelopmentEvent = std::function<void(TNMEA0183* Sender, const std::string& Value)>;
  using TErrorEvent = std::function<void(TNMEA0183* Sender, const std::string& Value)>;
  using TGGAEvent = std::function<void(TNMEA0183* Sender, const TGGAMsg& Value)>;
  using TGLLEvent = std::function<void(TNMEA0183* Sender, const TGLLMsg& Value)>;
  using TGSAEvent = std::function<void(TNMEA0183* Sender, const TGSAMsg& Value)>;
  using TGSVEvent = std::function<void(TNMEA0183* Sender, const TGSVMsg& Value)>;
  using TRMCEvent = std::function<void(TNMEA0183* Sender, const TRMCMsg& Value)>;
  using TVTGEvent = std::function<void(TNMEA0183* Sender, const TVTGMsg& Value)>;
  using TMSSEvent = std::function<void(TNMEA0183* Sender, const TMSSMsg& Value)>;
  // The items of the sentence, address included; valid only during the call.
  using TQZVEvent = std::function<void(TNMEA0183* Sender, const std::vector<std::string>& Value)>;

  // A sentence with no CR LF within this many bytes from its "$" is given up (NMEA allows 82).
  static constexpr size_t kMaxSentence = 1024;
  // The receive buffer never holds more than this; the decoder counts its bytes in 16 bits.
  static constexpr size_t kMaxBuffer = 65535;

  TNMEA0183() = default;
  ~TNMEA0183();
  TNMEA0183(const TNMEA0183&) = delete;
  TNMEA0183& operator=(const TNMEA0183&) = delete;

  // Fix state taken from GGA sentences.
  bool Validated = false;
  // The serial port; receiving and sending need it assigned and connected. Not owned.
  TComLink* Comm = nullptr;
  std::string LogFileName;
  // Suppresses OnDevelopment (and the log line) and the sentence events other than OnQZV.
  bool DisableMsg = false;

  TDevelopmentEvent OnDevelopment;
  TNotifyEvent OnProtocolFail;
  TNotifyEvent OnProtocolOk;
  // Reports a failure of a handler of a sentence event (the sentence is then given up), and received
  // bytes dropped because the receive buffer was full.
  TErrorEvent OnError;
  TGGAEvent OnGGA;
  TGLLEvent OnGLL;
  TGSAEvent OnGSA;
  TGSVEvent OnGSV;
  TRMCEvent OnRMC;
  TVTGEvent OnVTG;
  TMSSEvent OnMSS;  // the MSS sentence is not decoded; never fired
  TQZVEvent OnQZV;
  TNotifyEvent OnValidated;
  TNotifyEvent OnUnvalidated;

  // Text of the last reception failure.
  const std::string& ErrorStr() const { return FErrorStr; }
  // Outcome of the last decode step: True when it found a complete sentence.
  bool Valid() const { return FValid; }

  bool Log() const { return FLog; }
  // Opens (creating or truncating) or closes the log file named by LogFileName; does nothing when
  // the value does not change or LogFileName is empty. Raises std::runtime_error when the file
  // cannot be created.
  void SetLog(bool Value);

  // Appends received bytes while Comm is assigned and connected; drops them otherwise. The buffer
  // keeps at most kMaxBuffer bytes, the newest (during a Decode, the ones being decoded); when bytes
  // must go, ErrorStr and OnError say how many.
  void AddData(const void* Data, int32_t Count);
  // Decodes every complete sentence held, keeps the unfinished tail; True when at least one step
  // found a complete sentence. A sentence holding a byte outside printable ASCII, or cut short by
  // the "$" of the next one, is invalid: OnProtocolFail, and decoding goes on behind it.
  bool Decode();
  void ClearBuffer();
  // The bytes held, for inspection.
  const std::vector<uint8_t>& Buffer() const { return FBuffer; }

  // Recognises, from the start of a chunk read at 19200 baud, the rate the receiver sends NMEA at.
  // On a match stores it in Baud and returns True; touches no state.
  bool DetectBaudRate(const void* Data, int32_t Count, int32_t& Baud) const;

  // ",", "*", CR and LF each end an item; n separators give n + 1 items.
  static void SplitFields(std::string_view Text, std::vector<std::string>& List);
  // The XOR of everything between "$" and the last three characters equals Checksum.
  static bool VerifyChecksum(std::string_view Text, uint8_t Checksum);
  // "hhmmss" with an optional fraction ("hhmmss.sss"); False leaves Time as it was.
  static bool ParseTime(std::string_view Text, TNMEATime& Time);
  // "ddmmyy"; False leaves Date as it was.
  static bool ParseDate(std::string_view Text, TNMEADate& Date);

  // Decodes one complete sentence text (from "$" to the last character before CR).
  void ParseSentence(const std::string& Text);

  // The last record of each sentence type.
  const TGGAMsg& GGA() const { return FGGA; }
  const TGLLMsg& GLL() const { return FGLL; }
  const TGSAMsg& GSA() const { return FGSA; }
  const TGSVMsg& GSV() const { return FGSV; }
  const TRMCMsg& RMC() const { return FRMC; }
  const TVTGMsg& VTG() const { return FVTG; }

  // SiRF NMEA-input commands. Each is written in one WriteText call while Comm is connected and
  // dropped otherwise; a failing write raises the port's error to the caller.
  void SetSerialPort(const TPSRF100Data& Data);
  void SetNaviInit(const TPSRF101Data& Data);
  void SetMsgRate(const TPSRF103Data& Data);

 private:
  void DecodeStep();
  void ExtractSentence();
  void CompactBuffer();
  void Fail(const char* Text);
  bool CanSend() const;

  bool ParseGGA(const std::string& Text);
  bool ParseGLL(const std::string& Text);
  bool ParseGSA(const std::string& Text);
  bool ParseGSV(const std::string& Text);
  bool ParseRMC(const std::string& Text);
  bool ParseVTG(const std::string& Text);
  void ParseQZV();

  template <class Event, class... Args>
  void Fire(const Event& event, const Args&... args) {
    if (event && !DisableMsg) event(this, args...);
  }

  std::vector<uint8_t> FBuffer;
  int32_t FOffset = 0;
  bool FValid = false;
  std::string FErrorStr;
  bool FLog = false;
  std::ofstream FLogFile;
  bool FDecoding = false;
  // Set by a step that gave up a broken sentence start: the pass goes on after it.
  bool FSkipped = false;

  // The sentence being decoded and its items (views into it), reused from sentence to sentence.
  std::string FSentence;
  std::vector<std::string_view> FItems;

  TGGAMsg FGGA;
  TGLLMsg FGLL;
  TGSAMsg FGSA;
  TGSVMsg FGSV;
  TRMCMsg FRMC;
  TVTGMsg FVTG;
  // Satellites stored so far in the current GSV group.
  int32_t FGSVIndex = 0;
};
