#include "CaptureDecoders.h"

void DecodeHandheldCapture(const std::vector<uint8_t>&, size_t, bool, std::ostream& out) {
  out << "{\"event\":\"Error\",\"text\":\"this decoder is not built yet\"}\n";
}
