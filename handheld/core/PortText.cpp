/*
 * Takes the device part out of a port text, maps a device name to the node it opens below devRoot,
 * and builds the port text for a driver and a device.
 */
#include "handheld/core/PortText.h"

#include <charconv>

namespace handheld {

std::string DeviceNameOf(std::string_view portText) {
  // Trailing blanks are cut first, so "Serial   COM1:  " still yields "COM1:"; an all-blank text
  // finds no end and gives "".
  size_t end = portText.find_last_not_of(' ');
  if (end == std::string_view::npos) return {};
  const std::string_view trimmed = portText.substr(0, end + 1);
  const size_t blank = trimmed.find_last_of(' ');
  return std::string(blank == std::string_view::npos ? trimmed : trimmed.substr(blank + 1));
}

std::string DevicePathOf(std::string_view deviceName, std::string_view devRoot) {
  if (deviceName.empty()) return {};
  if (deviceName.front() == '/') return std::string(deviceName);
  // A bare "COM" is too short and becomes the node "/dev/COM"; "COM3:" loses its colon, reads 3
  // and opens "/dev/ttyS2".
  if (deviceName.size() > 3 && deviceName.substr(0, 3) == "COM") {
    std::string_view digits = deviceName.substr(3);
    if (!digits.empty() && digits.back() == ':') digits.remove_suffix(1);
    int n = 0;
    const auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
    // An empty or non-numeric tail ("COM:", "COMX") falls through and names a node below devRoot.
    if (ec == std::errc() && ptr == digits.data() + digits.size() && !digits.empty()) {
      if (n < 1 || n > 256) return {};
      return std::string(devRoot) + "/ttyS" + std::to_string(n - 1);
    }
  }
  return std::string(devRoot) + "/" + std::string(deviceName);
}

std::string MakePortText(std::string_view driver, std::string_view device, size_t maxLength) {
  constexpr std::string_view kGap = "   ";
  // When the device and the gap already fill maxLength, the entry is the device alone, cut to
  // maxLength.
  if (device.size() + kGap.size() >= maxLength) return std::string(device.substr(0, maxLength));
  const size_t room = maxLength - device.size() - kGap.size();
  std::string text(driver.substr(0, room));
  // An empty driver gives "Serial": driver "", device "ttyUSB0", maxLength 31 leaves room 21 and
  // yields "Serial   ttyUSB0".
  if (text.empty()) text = std::string("Serial").substr(0, room);
  text.append(kGap);
  text.append(device);
  return text.substr(0, maxLength);
}

}  // namespace handheld
