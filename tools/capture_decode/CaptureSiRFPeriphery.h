#pragma once
// JSON lines for the events of the status, almanac, navigation-library, SBAS and maker messages.
#include <functional>

#include "JsonWriter.h"
#include "protocols/SiRFProtocol.h"

// Binds each of those events to `emit`, which receives the event's name and its value's fields.
// Integer fields come converted; fields the receiver's byte order is kept for come as byte arrays.
void BindSiRFPeripheryEvents(TSiRFProtocol& sirf,
                             const std::function<void(const char* name, const JsonObject& fields)>& emit);
