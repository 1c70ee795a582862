#pragma once
// JSON lines for the events of the status, almanac, navigation-library, SBAS and maker messages.
#include "JsonWriter.h"
#include "protocols/SiRFProtocol.h"

// Binds each of those events to a handler that writes the event's name and its value's fields to
// `out`, which must outlive the bindings. Integer fields come converted; fields the receiver's byte
// order is kept for come as byte arrays.
void BindSiRFPeripheryEvents(TSiRFProtocol& sirf, JsonWriter& out);
