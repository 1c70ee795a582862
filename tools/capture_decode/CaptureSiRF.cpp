#include "CaptureDecoders.h"

void DecodeSiRFCapture(const std::vector<uint8_t>&, size_t, std::ostream& out) {
  out << "{\"event\":\"Error\",\"text\":\"this decoder is not built yet\"}\n";
}
