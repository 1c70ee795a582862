// The component's command senders: each builds its payload from a copy of the record and sends it
// as one frame.
#include "protocols/SiRFFrame.h"
#include "protocols/SiRFProtocol.h"

namespace {

template <typename Builder, typename Record>
void Send(TSiRFProtocol& sirf, Builder build, const Record& record) {
  const std::vector<uint8_t> payload = build(record);
  sirf.SendFrame(payload.data(), static_cast<uint16_t>(payload.size()));
}

}  // namespace

void TSiRFProtocol::SetNaviInit(TNaviInitMsg Value) { Send(*this, NaviInitPayload, Value); }
void TSiRFProtocol::SetNMEAMode(TSwitchNMEAMsg Value) { Send(*this, SwitchNMEAPayload, Value); }
void TSiRFProtocol::SetSerialPort(TSerialPortMsg Value) { Send(*this, SerialPortPayload, Value); }
void TSiRFProtocol::SetLowPower(TLowPowerMsg Value) { Send(*this, LowPowerPayload, Value); }
void TSiRFProtocol::SetLPAcqParams(TLPAcqParamsMsg Value) { Send(*this, LPAcqParamsPayload, Value); }

// The main window paces baud-rate and protocol switches by the byte count of the last write, so the
// whole frame goes out in a single WriteBuffer call.
void TSiRFProtocol::SendFrame(const uint8_t* Payload, uint16_t Count) {
  if (!Connected()) return;
  FTxBuffer.assign(static_cast<size_t>(Count) + kSiRFFrameOverhead, 0);
  FTxBuffer[0] = kSiRFStart1;
  FTxBuffer[1] = kSiRFStart2;
  FTxBuffer[2] = static_cast<uint8_t>(Count >> 8);
  FTxBuffer[3] = static_cast<uint8_t>(Count & 0xFF);
  if (Count == 0) return;
  std::copy(Payload, Payload + Count, FTxBuffer.begin() + 4);
  const uint16_t sum = SiRFChecksum(Payload, Count);
  FTxBuffer[4 + Count] = static_cast<uint8_t>(sum >> 8);
  FTxBuffer[5 + Count] = static_cast<uint8_t>(sum & 0xFF);
  FTxBuffer[6 + Count] = kSiRFEnd1;
  FTxBuffer[7 + Count] = kSiRFEnd2;
  FComm->WriteBuffer(FTxBuffer.data(), static_cast<int>(FTxBuffer.size()));
}
