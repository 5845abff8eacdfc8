// The numbers scripts see for a socket instance: its state, read with `getinfo "state"`, and the
// error numbers its `_error` handler receives. They are the classic Windows Sockets numbers, so
// that scripts written for the host's first platform read the same values here.
#pragma once

#include <cstdint>

namespace zoq::sockstate {

inline constexpr int16_t Closed = 0;
inline constexpr int16_t Open = 1;
inline constexpr int16_t Listening = 2;
inline constexpr int16_t ConnectionPending = 3;
inline constexpr int16_t ResolvingHost = 4;
inline constexpr int16_t Connecting = 6;
inline constexpr int16_t Connected = 7;
inline constexpr int16_t Closing = 8;  // the peer closed; stays until the script's close
inline constexpr int16_t Error = 9;    // an error was reported; stays until the script's close

}  // namespace zoq::sockstate

namespace zoq::sockerror {

inline constexpr int16_t AccessDenied = 10013;
inline constexpr int16_t AddressInUse = 10048;
inline constexpr int16_t NetworkError = 10050;
inline constexpr int16_t NoBufferSpace = 10055;  // a peer that reads nothing of its backlog
inline constexpr int16_t RemoteClosed = 10054;
inline constexpr int16_t TimedOut = 10060;
inline constexpr int16_t Refused = 10061;
inline constexpr int16_t HostNotFound = 11001;
inline constexpr int16_t Other = 10004;

}  // namespace zoq::sockerror
