#pragma once
// The serial port component's error: one of 22 codes with its fixed English text, which says what
// failed, and the system's error code (errno) when the failure came from a system call, in which
// case the message ends in the system's reason in brackets: "ReadFile function failed
// (Input/output error)".
#include <stdexcept>
#include <string>

// The codes. Those marked unused are never raised by this component but keep their numbers.
enum : int {
  CError_OpenFailed = 1,
  CError_WriteFailed = 2,
  CError_ReadFailed = 3,
  CError_InvalidAsync = 4,  // unused
  CError_PurgeFailed = 5,
  CError_AsyncCheck = 6,  // unused
  CError_SetStateFailed = 7,
  CError_TimeoutsFailed = 8,
  CError_SetupComFailed = 9,
  CError_ClearComFailed = 10,
  CError_ModemStatFailed = 11,
  CError_EscapeComFailed = 12,   // unused
  CError_TransmitFailed = 13,    // unused
  CError_SyncMeth = 14,
  CError_EnumPortsFailed = 15,   // unused
  CError_StoreFailed = 16,       // unused
  CError_LoadFailed = 17,        // unused
  CError_RegFailed = 18,         // unused
  CError_LedStateFailed = 19,    // unused
  CError_ThreadCreated = 20,     // unused
  CError_WaitFailed = 21,        // unused
  CError_HasLink = 22,           // unused
};

// The fixed text of a code 1 to 22; an empty text for any other number.
const char* ComErrorText(int errorCode);

class EComPort : public std::runtime_error {
 public:
  // The code's text followed by " (<reason>)", the system's text for the errno winErrorCode (as
  // strerror gives it; "Unknown error <n>" for a number it does not know).
  static EComPort CreateWithWinError(int errorCode, int winErrorCode);
  // The code's text alone; WinErrorCode is -1.
  static EComPort CreateError(int errorCode);

  int WinErrorCode;  // the system's error code (errno), -1 when there is none
  int ErrorCode;     // 1 to 22

 private:
  EComPort(const std::string& message, int errorCode, int winErrorCode);
};
