/*
 * Turns messages into MessagePack packets and back, driven by one field list (Tie) per struct. A
 * packet is the tag byte followed by messages, each an array of the type's index in the Message
 * variant and then its fields. Put chooses the packing from a field's C++ type and Reader::Get
 * mirrors it, so a type added to one needs its match in the other. DecodeInto walks the packet and
 * sends each index to DecodeMessage. Reordering the variant or a field list changes the wire
 * format.
 */
#include "net/protocol/codec.h"

#include <cmath>
#include <tuple>

#include <msgpack.hpp>

#include "net/protocol/stream_values.h"

namespace net::proto {
namespace {

/// A stream's values go in their compact form (stream_values.h) rather than as [kind, value] pairs.
struct CompactValues {
  // A reference, so decoding through this wrapper fills the message's own vector.
  std::vector<engine::Value>& values;
};

// Field lists: one line per message, in wire order.
auto Tie(RoomOptions& m) { return std::tie(m.maxPlayers, m.visible, m.open, m.playerTtlMs); }
auto Tie(RoomInfo& m) { return std::tie(m.name, m.removed, m.playerCount, m.maxPlayers, m.open, m.visible); }
auto Tie(PlayerInfo& m) { return std::tie(m.actor, m.nickName, m.active); }
auto Tie(Hello& m) {
  return std::tie(m.version, m.region, m.userId, m.nickName, m.build, m.ownerCalls, m.hostCalls);
}
// No fields: the message travels as an array of one, its type index.
auto Tie(JoinLobby&) { return std::tie(); }
auto Tie(CreateRoom& m) { return std::tie(m.name, m.options); }
auto Tie(JoinRoom& m) { return std::tie(m.name, m.secret); }
auto Tie(JoinRandom&) { return std::tie(); }
auto Tie(LeaveRoom& m) { return std::tie(m.inactive); }
auto Tie(SetNickName& m) { return std::tie(m.nickName); }
auto Tie(SetHost& m) { return std::tie(m.actor); }
auto Tie(LoadLevel& m) { return std::tie(m.buildIndex); }
auto Tie(Ping& m) { return std::tie(m.clientTime); }
auto Tie(Welcome& m) { return std::tie(m.serverTime); }
auto Tie(Kick& m) { return std::tie(m.reason, m.text); }
auto Tie(RoomList& m) { return std::tie(m.full, m.rooms); }
auto Tie(OpFailed& m) { return std::tie(m.op, m.code, m.message); }
auto Tie(JoinedRoom& m) {
  return std::tie(m.name, m.options, m.actor, m.host, m.level, m.rejoined, m.players, m.secret);
}
auto Tie(PlayerEntered& m) { return std::tie(m.player); }
auto Tie(PlayerLeft& m) { return std::tie(m.actor, m.inactive); }
auto Tie(PlayerNick& m) { return std::tie(m.actor, m.nickName); }
auto Tie(HostChanged& m) { return std::tie(m.actor); }
auto Tie(LeftRoom&) { return std::tie(); }
auto Tie(Pong& m) { return std::tie(m.clientTime, m.serverTime); }
auto Tie(Instantiate& m) {
  return std::tie(m.sender, m.templateName, m.position, m.rotation, m.group, m.firstViewId, m.viewCount, m.data,
                  m.roomObject);
}
auto Tie(Destroy& m) { return std::tie(m.sender, m.viewId); }
auto Tie(Rpc& m) { return std::tie(m.sender, m.viewId, m.method, m.target, m.args); }
auto Tie(Stream& m) {
  // The tuple type is spelled out because std::tie takes lvalues and cannot hold the temporary
  // CompactValues; the other fields stay references.
  return std::tuple<std::int32_t&, std::int32_t&, std::uint32_t&, CompactValues>(m.sender, m.viewId, m.seq,
                                                                                 CompactValues{m.values});
}
auto Tie(LevelLoaded& m) { return std::tie(m.buildIndex); }
auto Tie(ChatSubscribe& m) { return std::tie(m.channel, m.history); }
auto Tie(ChatUnsubscribe& m) { return std::tie(m.channel); }
auto Tie(ChatPublish& m) { return std::tie(m.channel, m.text); }
auto Tie(ChatMessage& m) { return std::tie(m.channel, m.sender, m.text); }
auto Tie(Redirect& m) { return std::tie(m.address, m.room, m.token, m.create, m.options); }

// The output the msgpack packer writes to. It appends, which lets several messages follow one
// another in a packet.
struct Sink {
  std::vector<std::uint8_t>& out;
  void write(const char* p, std::size_t n) { out.insert(out.end(), p, p + n); }
};
using Packer = msgpack::packer<Sink>;

// Declared ahead because PutValue and Put call each other: a Value may hold a string or an array.
template <class T> void Put(Packer& pk, const T& v);
// Reads n floats starting at the first component, so the math types must keep their components
// adjacent and in order.
void PutFloats(Packer& pk, const float* f, std::size_t n) {
  pk.pack_array(static_cast<std::uint32_t>(n));
  for (std::size_t i = 0; i < n; ++i) pk.pack_float(f[i]);
}
// Writes [kind, payload], the kind being the variant index. A Vector3 of 1, 2, 3 becomes [kind,
// [1, 2, 3]]. Inserting an alternative in the middle of engine::Value renumbers the kinds after
// it.
void PutValue(Packer& pk, const engine::Value& v) {
  pk.pack_array(2);
  pk.pack_uint8(static_cast<std::uint8_t>(v.index()));
  std::visit([&](const auto& x) {
    using X = std::decay_t<decltype(x)>;
    // An empty value still writes a payload, since GetValue insists on two elements.
    if constexpr (std::is_same_v<X, std::monostate>) pk.pack_nil();
    else if constexpr (std::is_same_v<X, engine::Vector2>) PutFloats(pk, &x.x, 2);
    else if constexpr (std::is_same_v<X, engine::Vector3>) PutFloats(pk, &x.x, 3);
    else if constexpr (std::is_same_v<X, engine::Quaternion>) PutFloats(pk, &x.x, 4);
    else if constexpr (std::is_same_v<X, engine::Color>) PutFloats(pk, &x.r, 4);
    else Put(pk, x);
  }, v);
}
template <class T> void Put(Packer& pk, const T& v) {
  if constexpr (std::is_same_v<T, bool>) v ? pk.pack_true() : pk.pack_false();
  else if constexpr (std::is_enum_v<T>) pk.pack_uint8(static_cast<std::uint8_t>(v));
  else if constexpr (std::is_same_v<T, std::int32_t>) pk.pack_int32(v);
  else if constexpr (std::is_same_v<T, std::uint32_t>) pk.pack_uint32(v);
  else if constexpr (std::is_same_v<T, float>) pk.pack_float(v);
  else if constexpr (std::is_same_v<T, double>) pk.pack_double(v);
  else if constexpr (std::is_same_v<T, std::string>) {
    pk.pack_str(static_cast<std::uint32_t>(v.size()));
    pk.pack_str_body(v.data(), static_cast<std::uint32_t>(v.size()));
  } else if constexpr (std::is_same_v<T, engine::Vector3>) PutFloats(pk, &v.x, 3);
  else if constexpr (std::is_same_v<T, engine::Quaternion>) PutFloats(pk, &v.x, 4);
  else if constexpr (std::is_same_v<T, engine::Value>) PutValue(pk, v);
  else if constexpr (std::is_same_v<T, CompactValues>) {
    // The binary header needs its byte count before the body, so the values are packed aside
    // first. The buffer keeps its capacity from one stream to the next on the same thread.
    thread_local std::vector<std::uint8_t> scratch;
    scratch.clear();
    PackStreamValues(v.values, scratch);
    pk.pack_bin(static_cast<std::uint32_t>(scratch.size()));
    pk.pack_bin_body(reinterpret_cast<const char*>(scratch.data()), static_cast<std::uint32_t>(scratch.size()));
  } else if constexpr (requires { v.begin(); v.size(); }) {
    // A std::string has begin and size too, so its branch has to come before this one; the same
    // holds for push_back in Reader::Get.
    pk.pack_array(static_cast<std::uint32_t>(v.size()));
    for (const auto& x : v) Put(pk, x);
  } else {
    // A nested struct, such as the RoomOptions in CreateRoom, goes as a plain array of its fields
    // with no type index. Tie takes a non-const reference because decoding writes through the same
    // lists; here the fields are just read.
    auto t = Tie(const_cast<T&>(v));
    pk.pack_array(static_cast<std::uint32_t>(std::tuple_size_v<decltype(t)>));
    std::apply([&](auto&... f) { (Put(pk, f), ...); }, t);
  }
}

// Decoding: each Get returns false when the object does not have the expected shape.
struct Reader {
  const Limits& lim;
  template <class T> bool Get(const msgpack::object& o, T& v);
  // Wants exactly n numbers and passes them through Get, which also refuses non-finite ones. A
  // failure midway leaves the earlier floats written; DecodeMessage then discards the whole
  // message.
  bool Floats(const msgpack::object& o, float* f, std::size_t n) {
    if (o.type != msgpack::type::ARRAY || o.via.array.size != n) return false;
    for (std::size_t i = 0; i < n; ++i)
      if (!Get(o.via.array.ptr[i], f[i])) return false;
    return true;
  }
  bool GetValue(const msgpack::object& o, engine::Value& v) {
    if (o.type != msgpack::type::ARRAY || o.via.array.size != 2) return false;
    const msgpack::object& k = o.via.array.ptr[0];
    const msgpack::object& p = o.via.array.ptr[1];
    // The kind must name an existing alternative, or no branch of Emplace would match it.
    if (k.type != msgpack::type::POSITIVE_INTEGER || k.via.u64 >= std::variant_size_v<engine::Value>) return false;
    return Emplace(k.via.u64, p, v, std::make_index_sequence<std::variant_size_v<engine::Value>>{});
  }
  template <std::size_t... I>
  bool Emplace(std::uint64_t kind, const msgpack::object& p, engine::Value& v, std::index_sequence<I...>) {
    // Turns the runtime kind into a compile-time index. For kind 2 the fold passes over 0 and 1,
    // runs EmplaceOne<2> and stops. The comma makes a match count as true even when the payload is
    // bad, so the outcome is carried in ok.
    bool ok = false;
    ((kind == I ? (ok = EmplaceOne<I>(p, v), true) : false) || ...);
    return ok;
  }
  template <std::size_t I> bool EmplaceOne(const msgpack::object& p, engine::Value& v) {
    using X = std::variant_alternative_t<I, engine::Value>;
    // Read into a local first, so v keeps its old value when the payload does not fit.
    X x{};
    if constexpr (std::is_same_v<X, std::monostate>) {
      if (p.type != msgpack::type::NIL) return false;
    } else if constexpr (std::is_same_v<X, engine::Vector2>) {
      if (!Floats(p, &x.x, 2)) return false;
    } else if constexpr (std::is_same_v<X, engine::Color>) {
      // Color and Vector2 are read here because Get has no branch for them.
      if (!Floats(p, &x.r, 4)) return false;
    } else if (!Get(p, x)) {
      return false;
    }
    v = std::move(x);
    return true;
  }
};

template <class T> bool Reader::Get(const msgpack::object& o, T& v) {
  using msgpack::type::object_type;
  if constexpr (std::is_same_v<T, bool>) {
    if (o.type != object_type::BOOLEAN) return false;
    v = o.via.boolean;
    return true;
  } else if constexpr (std::is_enum_v<T> || std::is_same_v<T, std::int32_t> || std::is_same_v<T, std::uint32_t>) {
    // Both integer forms are widened to 64 bits so one range check serves signed and unsigned
    // targets. 3000000000 fits a uint32 and is refused for an int32; -1 is the reverse.
    std::int64_t x;
    if (o.type == object_type::POSITIVE_INTEGER) {
      // Checked before the cast, as a value of 2^63 or more would turn negative in an int64.
      if (o.via.u64 > 0xFFFFFFFFull) return false;
      x = static_cast<std::int64_t>(o.via.u64);
    } else if (o.type == object_type::NEGATIVE_INTEGER) {
      x = o.via.i64;
    } else {
      return false;
    }
    if constexpr (std::is_same_v<T, std::int32_t>) {
      if (x < INT32_MIN || x > INT32_MAX) return false;
      v = static_cast<std::int32_t>(x);
    } else if constexpr (std::is_same_v<T, std::uint32_t>) {
      if (x < 0) return false;
      v = static_cast<std::uint32_t>(x);
    } else {
      // Enums travel as one byte.
      if (x < 0 || x > 255) return false;
      v = static_cast<T>(x);
      // These two enums are also held to their last enumerator, so Host and Version must remain
      // the highest values of theirs. The value is already stored when the check fails, but the
      // message is dropped.
      if constexpr (std::is_same_v<T, RpcTarget>) return x <= static_cast<int>(RpcTarget::Host);
      if constexpr (std::is_same_v<T, KickReason>) return x <= static_cast<int>(KickReason::Version);
    }
    return true;
  } else if constexpr (std::is_same_v<T, float> || std::is_same_v<T, double>) {
    double d;
    // msgpack keeps a 32-bit float in f64 as well, so one read covers both widths. Integers are
    // accepted because a whole number may arrive packed as one.
    if (o.type == object_type::FLOAT32 || o.type == object_type::FLOAT64) d = o.via.f64;
    else if (o.type == object_type::POSITIVE_INTEGER) d = static_cast<double>(o.via.u64);
    else if (o.type == object_type::NEGATIVE_INTEGER) d = static_cast<double>(o.via.i64);
    else return false;
    // A NaN or an infinity in a position or a timer poisons whatever uses it.
    if (!std::isfinite(d) || (std::is_same_v<T, float> && std::fabs(d) > 3.4e38)) return false;
    // 1e39 is finite as a double but beyond a float, so it has been turned away before this cast.
    v = static_cast<T>(d);
    return true;
  } else if constexpr (std::is_same_v<T, std::string>) {
    if (o.type != object_type::STR || o.via.str.size > lim.maxStringBytes) return false;
    // Copies the bytes: the parsed object does not outlive the zone, which is cleared before the
    // next message.
    v.assign(o.via.str.ptr, o.via.str.size);
    return true;
  } else if constexpr (std::is_same_v<T, engine::Vector3>) {
    return Floats(o, &v.x, 3);
  } else if constexpr (std::is_same_v<T, engine::Quaternion>) {
    return Floats(o, &v.x, 4);
  } else if constexpr (std::is_same_v<T, engine::Value>) {
    return GetValue(o, v);
  } else if constexpr (std::is_same_v<T, CompactValues>) {
    if (o.type != object_type::BIN) return false;
    // The blob is opaque to msgpack, so the limits on count, string and array sizes are handed on
    // for the unpacker to apply.
    return UnpackStreamValues(reinterpret_cast<const std::uint8_t*>(o.via.bin.ptr), o.via.bin.size, lim.maxValues,
                              lim.maxStringBytes, lim.maxArrayItems, v.values);
  } else if constexpr (requires { v.push_back(typename T::value_type{}); }) {
    if (o.type != object_type::ARRAY) return false;
    // Lists of Values have the tighter cap: by default 65 call arguments are refused, while 65
    // rooms in a list pass. The check precedes reserve, so a claimed length cannot cause a large
    // allocation.
    std::size_t cap = std::is_same_v<typename T::value_type, engine::Value> ? lim.maxValues : lim.maxArrayItems;
    if (o.via.array.size > cap) return false;
    v.clear();
    v.reserve(o.via.array.size);
    for (std::uint32_t i = 0; i < o.via.array.size; ++i) {
      typename T::value_type x{};
      if (!Get(o.via.array.ptr[i], x)) return false;
      v.push_back(std::move(x));
    }
    return true;
  } else {
    // The field count must match exactly, with no defaults for absent fields: RoomOptions needs an
    // array of 4. Adding a field therefore breaks peers that still use the old list.
    auto t = Tie(v);
    constexpr std::size_t n = std::tuple_size_v<decltype(t)>;
    if (o.type != object_type::ARRAY || o.via.array.size != n) return false;
    return [&]<std::size_t... I>(std::index_sequence<I...>) {
      return (Get(o.via.array.ptr[I], std::get<I>(t)) && ...);
    }(std::make_index_sequence<n>{});
  }
}

template <std::size_t... I>
bool DecodeMessage(Reader& r, std::uint64_t type, const msgpack::object& body, Message& out, std::index_sequence<I...>) {
  // The same fold as in Emplace, this time choosing the message type.
  bool ok = false;
  ((type == I ? (ok = [&] {
     std::variant_alternative_t<I, Message> m{};
     auto t = Tie(m);
     constexpr std::size_t n = std::tuple_size_v<decltype(t)>;
     // Element 0 is the type index, so field F sits at F + 1. A Ping has one field and needs an
     // array of 2.
     if (body.via.array.size != n + 1) return false;
     bool good = [&]<std::size_t... F>(std::index_sequence<F...>) {
       return (r.Get(body.via.array.ptr[F + 1], std::get<F>(t)) && ...);
     }(std::make_index_sequence<n>{});
     // Reached with m complete; on a bad field out is left untouched.
     if (good) out = std::move(m);
     return good;
   }(), true) : false) || ...);
  return ok;
}

}  // namespace

void BeginPacket(std::vector<std::uint8_t>& out) {
  // Clearing keeps the capacity, so a buffer reused for many packets seldom reallocates.
  out.clear();
  out.push_back(kPacketTag);
}

void Encode(const Message& m, std::vector<std::uint8_t>& out) {
  Sink sink{out};
  Packer pk(sink);
  std::visit([&](const auto& x) {
    auto t = Tie(const_cast<std::decay_t<decltype(x)>&>(x));
    pk.pack_array(static_cast<std::uint32_t>(std::tuple_size_v<decltype(t)> + 1));
    // The index is narrowed to one byte, which limits Message to 256 alternatives.
    pk.pack_uint8(static_cast<std::uint8_t>(m.index()));
    std::apply([&](auto&... f) { (Put(pk, f), ...); }, t);
  }, m);
}

std::vector<std::uint8_t> EncodePacket(const Message& m) {
  std::vector<std::uint8_t> out;
  BeginPacket(out);
  Encode(m, out);
  return out;
}

namespace {
void DecodeInto(const std::uint8_t* data, std::size_t size, const Limits& limits, msgpack::zone& zone,
                DecodeResult& res) {
  // The result may still hold the previous packet's messages when it comes from a Decoder, so its
  // three fields are reset before the early returns.
  res.messages.clear();
  res.malformed = 0;
  res.oversized = false;
  if (size > limits.maxPacketBytes) {
    res.oversized = true;
    res.malformed = 1;
    return;
  }
  // A tag with nothing after it counts as malformed too. Testing the size first keeps data[0]
  // unread in an empty packet.
  if (size < 2 || data[0] != kPacketTag) {
    res.malformed = 1;
    return;
  }
  Reader reader{limits};
  // The unpacker's own limits stop a hostile length prefix before it allocates.
  msgpack::unpack_limit ul(limits.maxArrayItems + 16, 0, limits.maxStringBytes, limits.maxPacketBytes, 0, 8);
  // Starts past the tag; unpack then moves off to the end of the message it read.
  std::size_t off = 1;
  while (off < size) {
    // Counts accepted messages. With the limit reached and bytes left over, the remainder is
    // dropped and adds one to malformed, however many messages it held.
    if (res.messages.size() >= limits.maxMessagesPerPacket) {
      ++res.malformed;
      break;
    }
    msgpack::object o;
    std::size_t before = off;
    zone.clear();  // keeps its first chunk for the next message
    try {
      o = msgpack::unpack(zone, reinterpret_cast<const char*>(data), size, off, nullptr, nullptr, ul);
    } catch (...) {
      // After a framing error there is no known start for the next message, so the rest of the
      // packet is given up. Messages already decoded stay in the result.
      ++res.malformed;
      break;
    }
    // Without progress the loop would read the same bytes forever.
    if (off <= before) {
      ++res.malformed;
      break;
    }
    if (o.type != msgpack::type::ARRAY || o.via.array.size == 0 ||
        o.via.array.ptr[0].type != msgpack::type::POSITIVE_INTEGER ||
        o.via.array.ptr[0].via.u64 >= std::variant_size_v<Message>) {
      // The framing was good and off already points past this message, so decoding goes on with
      // the next one. An index beyond the variant lands here as well.
      ++res.malformed;
      continue;
    }
    Message m;
    if (DecodeMessage(reader, o.via.array.ptr[0].via.u64, o, m, std::make_index_sequence<std::variant_size_v<Message>>{}))
      res.messages.push_back(std::move(m));
    else
      ++res.malformed;
  }
  // Frees the last parsed object; the decoded messages hold copies of their own.
  zone.clear();
}
}  // namespace

DecodeResult DecodePacket(const std::uint8_t* data, std::size_t size, const Limits& limits) {
  DecodeResult res;
  // A zone and result made for this one call, so the returned messages do not depend on later
  // decoding.
  msgpack::zone zone;
  DecodeInto(data, size, limits, zone, res);
  return res;
}

// Keeps msgpack out of the header and holds what is reused between packets: the zone's memory and
// the result's message vector.
struct Decoder::Impl {
  Limits limits;
  msgpack::zone zone;
  DecodeResult result;
};
// The limits are copied, so the default argument's temporary may end with this call.
Decoder::Decoder(const Limits& limits) : impl_(std::make_unique<Impl>()) { impl_->limits = limits; }
Decoder::~Decoder() = default;
DecodeResult& Decoder::Decode(const std::uint8_t* data, std::size_t size) {
  // Overwrites the result returned last time, so a caller must take what it needs before decoding
  // again; moving messages out is fine, since the vector is cleared first.
  DecodeInto(data, size, impl_->limits, impl_->zone, impl_->result);
  return impl_->result;
}

}  // namespace net::proto
