#pragma once
// The serial port component's enumerations, sets and event types. Enumeration values are in their
// stored order (ordinal 0 first); a set holds ordinal n in bit n.
#include "platform/Object.h"

#include <cstdint>
#include <functional>
#include <initializer_list>

enum TStopBits : uint8_t { sbOneStopBit, sbOne5StopBits, sbTwoStopBits };
enum TDataBits : uint8_t { dbFive, dbSix, dbSeven, dbEight };
enum TParityBits : uint8_t { prNone, prOdd, prEven, prMark, prSpace };
enum TDTRFlowControl : uint8_t { dtrDisable, dtrEnable, dtrHandshake };
enum TRTSFlowControl : uint8_t { rtsDisable, rtsEnable, rtsHandshake, rtsToggle };
enum TFlowControl : uint8_t { fcHardware, fcSoftware, fcNone, fcCustom };
enum TSyncMethod : uint8_t { smThreadSync, smWindowSync, smNone };
enum TComEvent : uint8_t { evRxChar, evTxEmpty, evRxFlag, evRing, evBreak, evCTS, evDSR, evError, evRLSD, evRx80Full };
enum TComError : uint8_t { leFrame, leRxParity, leOverrun, leBreak, leIO, leMode, leRxOver, leTxFull };
enum TModemSignal : uint8_t { msCTS, msDSR, msRing, msRLSD };

// A set of enumeration values held in the bits of S.
template <typename E, typename S>
class ComSet {
 public:
  constexpr ComSet() = default;
  constexpr ComSet(std::initializer_list<E> items) {
    for (E e : items) Include(e);
  }
  static constexpr ComSet FromBits(S bits) {
    ComSet s;
    s.bits_ = bits;
    return s;
  }
  constexpr S Bits() const { return bits_; }
  constexpr bool Contains(E e) const { return (bits_ >> static_cast<unsigned>(e)) & 1u; }
  constexpr bool Empty() const { return bits_ == 0; }
  constexpr void Include(E e) { bits_ = static_cast<S>(bits_ | (S(1) << static_cast<unsigned>(e))); }
  constexpr void Exclude(E e) { bits_ = static_cast<S>(bits_ & ~(S(1) << static_cast<unsigned>(e))); }
  constexpr ComSet operator|(ComSet o) const { return FromBits(static_cast<S>(bits_ | o.bits_)); }
  constexpr ComSet operator&(ComSet o) const { return FromBits(static_cast<S>(bits_ & o.bits_)); }
  constexpr ComSet operator-(ComSet o) const { return FromBits(static_cast<S>(bits_ & ~o.bits_)); }
  constexpr bool operator==(const ComSet&) const = default;

 private:
  S bits_ = 0;
};

using TComEvents = ComSet<TComEvent, uint16_t>;
using TComErrors = ComSet<TComError, uint8_t>;
using TModemSignals = ComSet<TModemSignal, uint8_t>;

// Every event, the default of a new port.
inline constexpr TComEvents AllComEvents =
    TComEvents{evRxChar, evTxEmpty, evRxFlag, evRing, evBreak, evCTS, evDSR, evError, evRLSD, evRx80Full};

// Event handlers; the first argument is the port that fires. An unset handler is not called.
using TRxCharEvent = std::function<void(TObject* Sender, int Count)>;
using TRxBufEvent = std::function<void(TObject* Sender, const void* Buffer, int Count)>;
using TTxBufEvent = std::function<void(TObject* Sender, int Count)>;
using TComErrorEvent = std::function<void(TObject* Sender, TComErrors Errors)>;
using TComSignalEvent = std::function<void(TObject* Sender, bool OnOff)>;

// The device event bits by which events are waited for and, in window delivery, announced.
inline constexpr uint32_t EV_RXCHAR = 0x0001, EV_RXFLAG = 0x0002, EV_TXEMPTY = 0x0004, EV_CTS = 0x0008,
                          EV_DSR = 0x0010, EV_RLSD = 0x0020, EV_BREAK = 0x0040, EV_ERR = 0x0080,
                          EV_RING = 0x0100, EV_RX80FULL = 0x0400;

// The one fixed table between events and device bits; bits outside it are ignored.
uint32_t EventsToMask(TComEvents events);
TComEvents MaskToEvents(uint32_t mask);
