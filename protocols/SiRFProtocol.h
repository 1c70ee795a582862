#pragma once
// TSiRFProtocol: the desktop program's SiRF binary protocol component. The main window hands it every
// chunk received while the protocol is SiRF (AddData, then Decode); it finds the frames, checks them,
// and delivers each good message as an event with its record by value. It also builds and sends the
// receiver commands through its `Comm` port, recognises the baud rate from a chunk received at
// 19200 baud, and can keep a log file.
//
// Threads: none of its own. Everything, the events included, runs on the thread that calls
// AddData/Decode or a sender, which in the program is the GUI thread (the serial port's event thread
// hands its events over and waits). There are no locks, so calls must not come from two threads.
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "protocols/SiRFAlmanacMessages.h"
#include "protocols/SiRFCommands.h"
#include "protocols/SiRFNavLibMessages.h"
#include "protocols/SiRFPayload.h"
#include "protocols/SiRFRecords.h"
#include "protocols/SiRFStatusMessages.h"
#include "serial/ComLink.h"

class TSiRFProtocol {
 public:
  // Event types. Sender is always the component; records come by value, so a handler's copy is its own.
  using TNotifyEvent = std::function<void(TSiRFProtocol* Sender)>;
  using TSiRFErrorEvent = std::function<void(TSiRFProtocol* Sender, const std::string& Value)>;
  using TSiRF_Event = std::function<void(TSiRFProtocol* Sender, uint8_t Value)>;
  using TCommandAckEvent = std::function<void(TSiRFProtocol* Sender, uint8_t MID)>;
  using TDevelopmentEvent = std::function<void(TSiRFProtocol* Sender, const std::string& Value)>;
  using TNavigationEvent = std::function<void(TSiRFProtocol* Sender, TNavigationMsg Value)>;
  using TTrackerDataEvent = std::function<void(TSiRFProtocol* Sender, TTrackerDataMsg Value)>;
  using TClockStatusEvent = std::function<void(TSiRFProtocol* Sender, TClockStatusMsg Value)>;
  using TRawTrackerDataEvent = std::function<void(TSiRFProtocol* Sender, TRawTrackerDataMsg Value)>;
  using TSoftwareVersionEvent = std::function<void(TSiRFProtocol* Sender, const std::string& Value)>;
  using T50BPSDataEvent = std::function<void(TSiRFProtocol* Sender, T50BPSDataMsg Value)>;
  using TCPUThroughtputEvent = std::function<void(TSiRFProtocol* Sender, TCPUThroughtputMsg Value)>;
  using TVisibleListEvent = std::function<void(TSiRFProtocol* Sender, TVisibleListMsg Value)>;
  using TTestModeEvent = std::function<void(TSiRFProtocol* Sender, TTestModeMsg Value)>;
  using TCPUOnOffEvent = std::function<void(TSiRFProtocol* Sender, bool Value)>;
  using TTestMode3Event = std::function<void(TSiRFProtocol* Sender, TTestModeData3Msg Value)>;
  using TAlmanacDataEvent = std::function<void(TSiRFProtocol* Sender, TAlmanacDataMsg Value)>;
  using TEphemerisEvent = std::function<void(TSiRFProtocol* Sender, TEphemerisMsg Value)>;
  using TNavigationParamEvent = std::function<void(TSiRFProtocol* Sender, TNavigationParamMsg Value)>;
  using TNavigationParam2Event = std::function<void(TSiRFProtocol* Sender, TNavigationParam2Msg Value)>;
  using TRawDGPSEvent = std::function<void(TSiRFProtocol* Sender, const std::vector<uint8_t>& Value)>;
  using TCompactTrackerEvent = std::function<void(TSiRFProtocol* Sender, TCompactTrackerMsg Value)>;
  using TNL_MeasDataEvent = std::function<void(TSiRFProtocol* Sender, TNL_MeasData Value)>;
  using TNL_DGPSDataEvent = std::function<void(TSiRFProtocol* Sender, TNL_DGPSData Value)>;
  using TNL_SVStateDataEvent = std::function<void(TSiRFProtocol* Sender, TNL_SVStateData Value)>;
  using TNL_InitDataEvent = std::function<void(TSiRFProtocol* Sender, TNL_InitData Value)>;
  using TSBASParameterEvent = std::function<void(TSiRFProtocol* Sender, TSBASParameterMsg Value)>;
  using TSoftwareSNEvent = std::function<void(TSiRFProtocol* Sender, TSoftwareSN Value)>;
  using TDateOfTestEvent = std::function<void(TSiRFProtocol* Sender, TDateOfTest Value)>;
  using TZelkoriEnvEvent = std::function<void(TSiRFProtocol* Sender, TZelkoriEnvCmd Value)>;

  // The longest frame accepted: payload length + 8. Real messages are far shorter; a longer length
  // after A0 A2 is noise, and waiting for it would stall decoding.
  static constexpr size_t kMaxFrame = 2048;
  // The receive buffer never holds more than this (the parse bound is a 16-bit count).
  static constexpr size_t kMaxRxBuffer = 65535;

  TSiRFProtocol() = default;
  ~TSiRFProtocol();
  TSiRFProtocol(const TSiRFProtocol&) = delete;
  TSiRFProtocol& operator=(const TSiRFProtocol&) = delete;

  // ---- properties
  // The receiver's fix is valid, as the last navigation message said.
  bool Validated() const { return FValidated; }
  void SetValidated(bool Value) { FValidated = Value; }
  // Port through which the component receives and sends; nothing happens unless it is set and open.
  TComLink* Comm() const { return FComm; }
  void SetComm(TComLink* Value) { FComm = Value; }
  // ID of the last message whose decoder records it.
  uint8_t MessageID() const { return FMessageID; }
  void SetMessageID(uint8_t Value) { FMessageID = Value; }
  // Text of the last error; a later good frame does not clear it.
  const std::string& ErrorStr() const { return FErrorStr; }
  // Result of the last parse step.
  bool Valid() const { return FValid; }
  // Bytes in the receive buffer as AddData last left it: the parse bound of Decode.
  uint16_t MsgLength() const { return FMsgLength; }
  void SetMsgLength(uint16_t Value) { FMsgLength = Value; }
  // Stored only.
  const std::string& AlmanacFile() const { return FAlmanacFile; }
  void SetAlmanacFile(const std::string& Value) { FAlmanacFile = Value; }
  const std::string& EphemerisFile() const { return FEphemerisFile; }
  void SetEphemerisFile(const std::string& Value) { FEphemerisFile = Value; }
  // Path of the log file.
  const std::string& LogFileName() const { return FLogFileName; }
  void SetLogFileName(const std::string& Value) { FLogFileName = Value; }
  // The log file is open. Opening or writing it can raise std::system_error.
  bool Log() const { return FLog; }
  void SetLog(bool Value);
  // Suppresses every event except OnSiRF_Event, OnCommandAck, OnCommandNak, OnProtocolOk,
  // OnProtocolFail and OnCPUOnOff. Decoding, MessageID and Validated go on.
  bool DisableMsg() const { return FDisableMsg; }
  void SetDisableMsg(bool Value) { FDisableMsg = Value; }

  // ---- events (fire only when bound)
  TNotifyEvent OnProtocolOk;    // every good frame, before its message
  TNotifyEvent OnProtocolFail;  // no start sequence found
  // Checksum and end-sequence errors, a full receive buffer, receiver error messages.
  TSiRFErrorEvent OnError;
  TSiRF_Event OnSiRF_Event;     // message ID of every good frame
  TCommandAckEvent OnCommandAck;
  TCommandAckEvent OnCommandNak;
  TDevelopmentEvent OnDevelopment;  // one line of text
  TNavigationEvent OnNavigation;
  TTrackerDataEvent OnTrackerData;
  TClockStatusEvent OnClockStatus;
  TNotifyEvent OnValidated;    // the fix became valid
  TNotifyEvent OnUnvalidated;  // the fix became invalid
  // Status and diagnostic messages. Receiver error reports (message 10) come through OnError.
  TRawTrackerDataEvent OnRawTrackerData;
  TSoftwareVersionEvent OnSoftwareVersion;
  T50BPSDataEvent On50BPSData;
  TCPUThroughtputEvent OnCPUThroughtput;
  TVisibleListEvent OnVisibleList;
  TTestModeEvent OnTestModeData;
  TCPUOnOffEvent OnCPUOnOff;  // the receiver's OK-to-send flag (message 18); fires also under DisableMsg
  TTestMode3Event OnTestModeData3;
  // Stored receiver data: the whole almanac or ephemeris table, each time satellite 32 arrives.
  TAlmanacDataEvent OnAlmanacData;
  TEphemerisEvent OnEphemeris;
  TNavigationParamEvent OnNavigationParam;
  TNavigationParam2Event OnNavigationParam2;
  // Navigation-library, SBAS and maker messages.
  TRawDGPSEvent OnRawDGPS;
  TCompactTrackerEvent OnCompactTracker;
  TNL_MeasDataEvent OnNL_MeasData;
  TNL_DGPSDataEvent OnNL_DGPSData;
  TNL_SVStateDataEvent OnNL_SVStateData;
  TNL_InitDataEvent OnNL_InitData;
  TSBASParameterEvent OnSBASParameter;
  TSoftwareSNEvent OnSoftwareSN;
  TDateOfTestEvent OnDateOfTest;
  TZelkoriEnvEvent OnZelkoriEnv;

  // ---- receiving
  // Appends Count received bytes; dropped while the port is not connected. The buffer keeps at most
  // kMaxRxBuffer bytes, the newest; when older ones must go, ErrorStr and OnError say how many.
  void AddData(const void* Data, int32_t Count);
  // Parses the buffer; true when at least one good frame was handed on during this call. A frame
  // with a bad checksum or end sequence is reported on OnError and the search goes on from the byte
  // after its start, so the frames inside the span its length claimed are still found.
  bool Decode();
  // Recognises the rate of a receiver sending SiRF binary from the start of a chunk received at
  // 19200 baud. On false, Baud is left alone. The chunk is not buffered.
  bool DetectBaudRate(const void* Data, int32_t Count, uint32_t& Baud) const;
  void ClearBuffer();
  // Bytes waiting in the receive buffer.
  size_t BufferedBytes() const { return FRxBuffer.size(); }

  // Readable name of a message ID, for the acknowledgement texts.
  static std::string MessageName(uint8_t ID);

  // ---- sending: each takes a copy of the record, so the caller's stays in host order. Dropped
  // silently while the port is not connected; a failing port write raises to the caller.
  void SetNaviInit(TNaviInitMsg Value);
  void SetNMEAMode(TSwitchNMEAMsg Value);
  void SetSerialPort(TSerialPortMsg Value);
  void SetLowPower(TLowPowerMsg Value);
  void SetLPAcqParams(TLPAcqParamsMsg Value);
  // Frames Count payload bytes (already big-endian) and writes the frame in one WriteBuffer call.
  void SendFrame(const uint8_t* Payload, uint16_t Count);

 private:
  // What one parse step leaves: a good frame, a bad one (the pass goes on behind it), or nothing more
  // to parse in this pass (an incomplete frame, or no start sequence).
  enum class TStepResult { Good, Bad, Stop };

  bool Connected() const { return FComm != nullptr && FComm->Connected(); }
  size_t ParseBound() const;
  TStepResult DecodeStep();
  bool FindSync();
  TStepResult CheckFrame();
  void CompactBuffer();
  void LoseSync();

  // Dispatch of one good frame, whose payload has been copied to FMessage.
  void DecodeMessage();
  // Messages of the status, almanac, navigation-library, SBAS and maker group; false for any other ID.
  bool DecodePeripheryMessage(const SiRFPayload& Payload);
  void DecodeNavigation(const SiRFPayload& Payload);
  void DecodeTrackerData(const SiRFPayload& Payload);
  void DecodeClockStatus(const SiRFPayload& Payload);
  void DecodeDevelopment(const SiRFPayload& Payload);
  void DecodeAcknowledgement(const SiRFPayload& Payload, const TCommandAckEvent& Event,
                             const char* Prefix);

  void DeliverNavigation(const TNavigationMsg& Value);
  void DeliverTrackerData(const TTrackerDataMsg& Value);
  void DeliverClockStatus(const TClockStatusMsg& Value);
  void DeliverDevelopment(const std::string& Value);
  void DeliverError(const std::string& Value);

  // Fires a gated event: only when bound and DisableMsg is off.
  template <typename Event, typename... Args>
  void Deliver(const Event& event, Args&&... args) {
    if (event && !FDisableMsg) event(this, std::forward<Args>(args)...);
  }

  void WriteLogLine(const std::string& line);

  bool FValidated = false;
  TComLink* FComm = nullptr;
  uint8_t FMessageID = 0;
  std::string FErrorStr;
  bool FValid = false;
  uint16_t FMsgLength = 0;
  std::string FAlmanacFile;
  std::string FEphemerisFile;
  std::string FLogFileName;
  bool FLog = false;
  bool FDisableMsg = false;

  std::vector<uint8_t> FRxBuffer;  // received bytes not yet parsed
  size_t FOffset = 0;              // parse position in FRxBuffer during Decode
  size_t FPayload = 0;             // position of the checked frame's payload in FRxBuffer
  uint16_t FPayloadLength = 0;     // that frame's payload length
  // The payload being dispatched, copied out of FRxBuffer so that a handler that feeds or clears the
  // component cannot pull the bytes away under its decoder.
  std::vector<uint8_t> FMessage;
  std::vector<uint8_t> FTxBuffer;  // the last frame sent

  struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
  };
  std::unique_ptr<std::FILE, FileCloser> FLogFile;
  std::string FLogPath;  // the path the open log was opened with, for its error texts

  // Almanac and ephemeris collected satellite by satellite for as long as the component lives.
  TAlmanacEphemerisTables FSatelliteTables;
};
