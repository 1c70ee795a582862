#pragma once
// The four option objects that group a port's line settings. The port owns one of each and each
// keeps a reference back to it: a setter that changes a value re-applies its group to the open port
// (timeouts; line settings for flow control and parity; queue sizes for the buffer). A refused change
// is undone before the error leaves the setter, so a property always says what the device does.
// An option object made on its own (no port) only stores; copying one copies the values, never the
// port reference, and assigning it to a port property copies its values into the port's own object.
#include "serial/ComTypes.h"

class TCustomComPort;

class TComTimeouts {
 public:
  explicit TComTimeouts(TCustomComPort* port = nullptr) : port_(port) {}
  TComTimeouts(const TComTimeouts& other) { Assign(other); }
  TComTimeouts& operator=(const TComTimeouts&) = delete;
  void Assign(const TComTimeouts& source);  // values only; nothing is applied

  // Milliseconds; -1 stands for the largest unsigned 32-bit value.
  int ReadInterval() const { return readInterval_; }
  int ReadTotalMultiplier() const { return readTotalMultiplier_; }
  int ReadTotalConstant() const { return readTotalConstant_; }
  int WriteTotalMultiplier() const { return writeTotalMultiplier_; }
  int WriteTotalConstant() const { return writeTotalConstant_; }
  void SetReadInterval(int value);
  void SetReadTotalMultiplier(int value);
  void SetReadTotalConstant(int value);
  void SetWriteTotalMultiplier(int value);
  void SetWriteTotalConstant(int value);

 private:
  void Change(int& field, int value);
  TCustomComPort* port_ = nullptr;
  int readInterval_ = -1;
  int readTotalMultiplier_ = 0;
  int readTotalConstant_ = 0;
  int writeTotalMultiplier_ = 100;
  int writeTotalConstant_ = 1000;
};

class TComFlowControl {
 public:
  explicit TComFlowControl(TCustomComPort* port = nullptr) : port_(port) {}
  TComFlowControl(const TComFlowControl& other) { Assign(other); }
  TComFlowControl& operator=(const TComFlowControl&) = delete;
  void Assign(const TComFlowControl& source);

  bool OutCTSFlow() const { return outCTSFlow_; }
  bool OutDSRFlow() const { return outDSRFlow_; }
  TDTRFlowControl ControlDTR() const { return controlDTR_; }
  TRTSFlowControl ControlRTS() const { return controlRTS_; }
  bool XonXoffOut() const { return xonXoffOut_; }
  bool XonXoffIn() const { return xonXoffIn_; }
  bool DSRSensitivity() const { return dsrSensitivity_; }
  bool TxContinueOnXoff() const { return txContinueOnXoff_; }
  char XonChar() const { return xonChar_; }
  char XoffChar() const { return xoffChar_; }
  void SetOutCTSFlow(bool value);
  void SetOutDSRFlow(bool value);
  void SetControlDTR(TDTRFlowControl value);
  void SetControlRTS(TRTSFlowControl value);
  void SetXonXoffOut(bool value);
  void SetXonXoffIn(bool value);
  void SetDSRSensitivity(bool value);
  void SetTxContinueOnXoff(bool value);
  void SetXonChar(char value);
  void SetXoffChar(char value);

  // The shorthand: hardware (RTS handshake with CTS), software (XON/XOFF both ways), none, or custom
  // for any other mix. Writing anything but custom first clears RTS, CTS and XON/XOFF; every write
  // re-applies the line settings, even of an unchanged value.
  TFlowControl FlowControl() const;
  void SetFlowControl(TFlowControl value);

 private:
  template <typename T>
  void Change(T& field, T value);
  void Reapply(const TComFlowControl& previous);
  TCustomComPort* port_ = nullptr;
  bool outCTSFlow_ = false;
  bool outDSRFlow_ = false;
  TDTRFlowControl controlDTR_ = dtrDisable;
  TRTSFlowControl controlRTS_ = rtsDisable;
  bool xonXoffOut_ = false;
  bool xonXoffIn_ = false;
  bool dsrSensitivity_ = false;
  bool txContinueOnXoff_ = false;
  char xonChar_ = 17;
  char xoffChar_ = 19;
};

class TComParity {
 public:
  explicit TComParity(TCustomComPort* port = nullptr) : port_(port) {}
  TComParity(const TComParity& other) { Assign(other); }
  TComParity& operator=(const TComParity&) = delete;
  void Assign(const TComParity& source);

  TParityBits Bits() const { return bits_; }
  bool Check() const { return check_; }
  bool Replace() const { return replace_; }
  char ReplaceChar() const { return replaceChar_; }
  void SetBits(TParityBits value);
  void SetCheck(bool value);
  void SetReplace(bool value);
  void SetReplaceChar(char value);

 private:
  template <typename T>
  void Change(T& field, T value);
  TCustomComPort* port_ = nullptr;
  TParityBits bits_ = prNone;
  bool check_ = false;
  bool replace_ = false;
  char replaceChar_ = 0;
};

class TComBuffer {
 public:
  explicit TComBuffer(TCustomComPort* port = nullptr) : port_(port) {}
  TComBuffer(const TComBuffer& other) { Assign(other); }
  TComBuffer& operator=(const TComBuffer&) = delete;
  void Assign(const TComBuffer& source);

  // Receive and transmit queue sizes in bytes. A positive odd size is stored one less (1025 gives
  // 1024); a size equal to the stored one changes nothing, compared before that adjustment.
  int InputSize() const { return inputSize_; }
  int OutputSize() const { return outputSize_; }
  void SetInputSize(int value);
  void SetOutputSize(int value);

 private:
  void Change(int& field, int value);
  TCustomComPort* port_ = nullptr;
  int inputSize_ = 1024;
  int outputSize_ = 1024;
};
