/*
 * Maps the component's error codes to fixed texts and builds EComPort exceptions from them, with
 * or without the system's errno reason appended.
 */
#include "serial/ComError.h"

#include <iterator>
#include <system_error>

namespace {

// Entry k - 1 holds the text of code k, so the order must follow the enum: code 1 is the first
// line, code 22 the last.
constexpr const char* kTexts[] = {
    "Unable to open com port",
    "WriteFile function failed",
    "ReadFile function failed",
    "Invalid Async parameter",
    "PurgeComm function failed",
    "Unable to get async status",
    "SetCommState function failed",
    "SetCommTimeouts failed",
    "SetupComm function failed",
    "ClearCommError function failed",
    "GetCommModemStatus function failed",
    "EscapeCommFunction function failed",
    "TransmitCommChar function failed",
    "Cannot set SyncMethod while connected",
    "EnumPorts function failed",
    "Failed to store settings",
    "Failed to load settings",
    "Link (un)registration failed",
    "Cannot change led state if ComPort is selected",
    "Cannot wait for event if event thread is created",
    "WaitForEvent method failed",
    "A component is linked to OnRxBuf event",
};

}  // namespace

const char* ComErrorText(int errorCode) {
  // Codes below 1 or above the table's 22 entries give an empty text rather than reading outside
  // the table; CreateError then makes an exception with an empty message.
  if (errorCode < 1 || errorCode > static_cast<int>(std::size(kTexts))) return "";
  return kTexts[errorCode - 1];
}

EComPort::EComPort(const std::string& message, int errorCode, int winErrorCode)
    : std::runtime_error(message), WinErrorCode(winErrorCode), ErrorCode(errorCode) {}

EComPort EComPort::CreateWithWinError(int errorCode, int winErrorCode) {
  // The system's own words, as every other program on the machine reports this errno.
  const std::string reason = std::generic_category().message(winErrorCode);
  return EComPort(std::string(ComErrorText(errorCode)) + " (" + reason + ")", errorCode, winErrorCode);
}

EComPort EComPort::CreateError(int errorCode) {
  // -1 marks that no system call was involved, so callers can tell the two factories' errors
  // apart.
  return EComPort(ComErrorText(errorCode), errorCode, -1);
}
