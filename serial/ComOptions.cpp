/*
 * Stores and re-applies the four option groups of a port: timeouts, flow control, parity and queue
 * sizes. A setter given the value already stored returns before anything is applied;
 * SetFlowControl has no such test and always re-applies. Assign copies values only, never port_,
 * and the copy constructors go through it. A copy therefore has no port, and its setters only
 * store.
 */
#include "serial/ComOptions.h"

#include "serial/ComPort.h"

// Each setter stores, re-applies its group through the port and, when the device refuses, puts the
// old value back before the error leaves.

void TComTimeouts::Assign(const TComTimeouts& s) {
  readInterval_ = s.readInterval_;
  readTotalMultiplier_ = s.readTotalMultiplier_;
  readTotalConstant_ = s.readTotalConstant_;
  writeTotalMultiplier_ = s.writeTotalMultiplier_;
  writeTotalConstant_ = s.writeTotalConstant_;
}

void TComTimeouts::Change(int& field, int value) {
  if (field == value) return;
  int old = field;
  field = value;
  // No port: the value is only stored, as for an option object made on its own.
  if (!port_) return;
  try {
    port_->ApplyTimeoutSettings();
  } catch (...) {
    field = old;
    throw;
  }
}

void TComTimeouts::SetReadInterval(int v) { Change(readInterval_, v); }
void TComTimeouts::SetReadTotalMultiplier(int v) { Change(readTotalMultiplier_, v); }
void TComTimeouts::SetReadTotalConstant(int v) { Change(readTotalConstant_, v); }
void TComTimeouts::SetWriteTotalMultiplier(int v) { Change(writeTotalMultiplier_, v); }
void TComTimeouts::SetWriteTotalConstant(int v) { Change(writeTotalConstant_, v); }

void TComFlowControl::Assign(const TComFlowControl& s) {
  outCTSFlow_ = s.outCTSFlow_;
  outDSRFlow_ = s.outDSRFlow_;
  controlDTR_ = s.controlDTR_;
  controlRTS_ = s.controlRTS_;
  xonXoffOut_ = s.xonXoffOut_;
  xonXoffIn_ = s.xonXoffIn_;
  dsrSensitivity_ = s.dsrSensitivity_;
  txContinueOnXoff_ = s.txContinueOnXoff_;
  xonChar_ = s.xonChar_;
  xoffChar_ = s.xoffChar_;
}

template <typename T>
void TComFlowControl::Change(T& field, T value) {
  if (field == value) return;
  // The whole object is saved, not just the field, because Reapply restores through Assign; the
  // copy carries no port, so restoring touches values only.
  TComFlowControl previous(*this);
  field = value;
  Reapply(previous);
}

void TComFlowControl::Reapply(const TComFlowControl& previous) {
  if (!port_) return;
  try {
    port_->ApplyLineSettings();
  } catch (...) {
    Assign(previous);
    throw;
  }
}

void TComFlowControl::SetOutCTSFlow(bool v) { Change(outCTSFlow_, v); }
void TComFlowControl::SetOutDSRFlow(bool v) { Change(outDSRFlow_, v); }
void TComFlowControl::SetControlDTR(TDTRFlowControl v) { Change(controlDTR_, v); }
void TComFlowControl::SetControlRTS(TRTSFlowControl v) { Change(controlRTS_, v); }
void TComFlowControl::SetXonXoffOut(bool v) { Change(xonXoffOut_, v); }
void TComFlowControl::SetXonXoffIn(bool v) { Change(xonXoffIn_, v); }
void TComFlowControl::SetDSRSensitivity(bool v) { Change(dsrSensitivity_, v); }
void TComFlowControl::SetTxContinueOnXoff(bool v) { Change(txContinueOnXoff_, v); }
void TComFlowControl::SetXonChar(char v) { Change(xonChar_, v); }
void TComFlowControl::SetXoffChar(char v) { Change(xoffChar_, v); }

TFlowControl TComFlowControl::FlowControl() const {
  // Checked in order on RTS, CTS and the two XON/XOFF flags alone; DTR, DSR and the characters
  // play no part. RTS handshake with CTS plus XON/XOFF in, for instance, matches none of the three
  // and is custom.
  if (controlRTS_ == rtsHandshake && outCTSFlow_ && !xonXoffIn_ && !xonXoffOut_) return fcHardware;
  if (controlRTS_ == rtsDisable && !outCTSFlow_ && xonXoffIn_ && xonXoffOut_) return fcSoftware;
  if (controlRTS_ == rtsDisable && !outCTSFlow_ && !xonXoffIn_ && !xonXoffOut_) return fcNone;
  return fcCustom;
}

void TComFlowControl::SetFlowControl(TFlowControl value) {
  TComFlowControl previous(*this);
  // fcCustom leaves every field as it was, yet the line settings are still re-applied below.
  if (value != fcCustom) {
    controlRTS_ = rtsDisable;
    outCTSFlow_ = false;
    xonXoffIn_ = false;
    xonXoffOut_ = false;
  }
  // From hardware to software, the clearing step sets RTS to disable and CTS off, then both
  // XON/XOFF flags are set here.
  if (value == fcHardware) {
    controlRTS_ = rtsHandshake;
    outCTSFlow_ = true;
  } else if (value == fcSoftware) {
    xonXoffIn_ = true;
    xonXoffOut_ = true;
  }
  Reapply(previous);
}

void TComParity::Assign(const TComParity& s) {
  bits_ = s.bits_;
  check_ = s.check_;
  replace_ = s.replace_;
  replaceChar_ = s.replaceChar_;
}

template <typename T>
void TComParity::Change(T& field, T value) {
  if (field == value) return;
  T old = field;
  field = value;
  if (!port_) return;
  try {
    port_->ApplyLineSettings();
  } catch (...) {
    field = old;
    throw;
  }
}

void TComParity::SetBits(TParityBits v) { Change(bits_, v); }
void TComParity::SetCheck(bool v) { Change(check_, v); }
void TComParity::SetReplace(bool v) { Change(replace_, v); }
void TComParity::SetReplaceChar(char v) { Change(replaceChar_, v); }

void TComBuffer::Assign(const TComBuffer& s) {
  inputSize_ = s.inputSize_;
  outputSize_ = s.outputSize_;
}

void TComBuffer::Change(int& field, int value) {
  if (field == value) return;
  int old = field;
  // Queue sizes are kept even.
  field = value > 0 && value % 2 != 0 ? value - 1 : value;
  if (!port_) return;
  try {
    port_->ApplyQueueSizes();
  } catch (...) {
    // Puts back the size from before the change, then rethrows the port's error to the caller.
    field = old;
    throw;
  }
}

void TComBuffer::SetInputSize(int v) { Change(inputSize_, v); }
void TComBuffer::SetOutputSize(int v) { Change(outputSize_, v); }
