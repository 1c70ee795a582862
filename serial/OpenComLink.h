#pragma once
// A port that is always open and takes every write without sending it anywhere: for feeding
// recorded bytes into the protocol components outside the program (capture tools, fuzzing).
#include "serial/ComLink.h"

class TOpenComLink : public TComLink {
 public:
  bool Connected() const override { return true; }
  int WriteBuffer(const void*, int Count) override { return Count; }
  int WriteText(const std::string& Str) override { return static_cast<int>(Str.size()); }
};
