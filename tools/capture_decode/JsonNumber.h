#pragma once
// Numbers as the tool prints them: integers in decimal, floating-point numbers in shortest
// round-trip form exactly as std::to_chars gives it (non-finite ones as null). Each writes at most
// kMaxJsonNumber characters at `p` and returns the end of what it wrote.
#include <cstddef>
#include <cstdint>

inline constexpr size_t kMaxJsonNumber = 32;

char* WriteJsonUnsigned(char* p, uint64_t v);
char* WriteJsonInteger(char* p, int64_t v);
char* WriteJsonDouble(char* p, double v);
