// Walking IFR that other drivers wrote.
//
// Every buffer of IFR that the program holds is a sound chain of opcodes with two zero bytes behind the last one (see
// FormsPackage). So a walk needs no end pointer, and no field is read beyond its opcode's length. Code that builds IFR
// of its own must leave the same two zero bytes.
#pragma once

#include <algorithm>
#include <span>

#include "platform/efi/ifr.h"

using IfrOpcode = EFI_IFR_OP_HEADER;

inline const uint8_t* OpcodeAddress(const IfrOpcode* opcode) { return reinterpret_cast<const uint8_t*>(opcode); }

// False for null.
inline bool IsOpcode(const IfrOpcode* opcode, uint8_t code) { return opcode && opcode->OpCode == code; }

// Null behind the last opcode, and for null.
inline const IfrOpcode* NextOpcode(const IfrOpcode* opcode) {
  if (!opcode || opcode->Length < sizeof(IfrOpcode)) return nullptr;
  const auto* next = reinterpret_cast<const IfrOpcode*>(OpcodeAddress(opcode) + opcode->Length);
  return next->Length < sizeof(IfrOpcode) ? nullptr : next;
}

// The opcode's bytes from `offset` on; empty when it is shorter, or null.
inline std::span<const uint8_t> OpcodeTail(const IfrOpcode* opcode, size_t offset) {
  if (!opcode || offset >= opcode->Length) return {};
  return {OpcodeAddress(opcode) + offset, opcode->Length - offset};
}

// A field that the opcode is too short to hold whole is 0.
template <typename Field>
Field ReadField(const IfrOpcode* opcode, size_t offset) {
  Field field{};
  const auto bytes = OpcodeTail(opcode, offset);
  if (bytes.size() >= sizeof(Field)) __builtin_memcpy(&field, bytes.data(), sizeof(Field));
  return field;
}

// ReadOpcode<EFI_IFR_FORM>(opcode).FormId. What the opcode lacks is 0. Take GUIDs with ReadField, which aligns them.
template <typename Layout>
Layout ReadOpcode(const IfrOpcode* opcode) {
  Layout layout{};
  if (opcode) __builtin_memcpy(&layout, opcode, std::min<size_t>(opcode->Length, sizeof(Layout)));
  return layout;
}

// A little-endian number of `width` bytes, at most 8; 0 when the opcode is too short to hold it.
inline uint64_t ReadNumber(const IfrOpcode* opcode, size_t offset, size_t width) {
  uint64_t number = 0;
  const auto bytes = OpcodeTail(opcode, offset);
  if (width > 0 && width <= std::min(bytes.size(), sizeof(number))) __builtin_memcpy(&number, bytes.data(), width);
  return number;
}

// What the opcode does to the nesting depth: -1, 0 or 1.
inline int DepthChange(const IfrOpcode* opcode) { return opcode->OpCode == EFI_IFR_END_OP ? -1 : opcode->Scope; }

// for (const IfrOpcode* inner : OpcodesInScope(question)): every opcode in the scope, at any depth and with the ENDs of
// inner scopes, but not the END that closes it. Empty for null and for an opcode that opens no scope.
class OpcodesInScope {
 public:
  class Iterator {
   public:
    explicit Iterator(const IfrOpcode* owner) : at_(owner) {
      if (owner && DepthChange(owner) > 0)
        ++*this;
      else
        at_ = nullptr;
    }
    const IfrOpcode* operator*() const { return at_; }
    bool operator!=(const Iterator& other) const { return at_ != other.at_; }
    void operator++() {
      depth_ += DepthChange(at_);
      at_ = NextOpcode(at_);
      if (depth_ == 1 && IsOpcode(at_, EFI_IFR_END_OP)) at_ = nullptr;
    }

   private:
    const IfrOpcode* at_;
    int depth_ = 0;
  };

  explicit OpcodesInScope(const IfrOpcode* owner) : owner_(owner) {}
  Iterator begin() const { return Iterator(owner_); }
  Iterator end() const { return Iterator(nullptr); }

 private:
  const IfrOpcode* owner_;
};

// The END that closes the opcode's scope, or the opcode itself when it opens none. Null when the scope is never closed.
inline const IfrOpcode* ScopeEnd(const IfrOpcode* opcode) {
  for (int depth = 0; opcode; opcode = NextOpcode(opcode)) {
    depth += DepthChange(opcode);
    if (depth <= 0) break;
  }
  return opcode;
}

// The opcode behind this one and its whole scope, or null.
inline const IfrOpcode* SkipScope(const IfrOpcode* opcode) { return NextOpcode(ScopeEnd(opcode)); }

// The first opcode of a kind in the scope, at any depth, or null.
inline const IfrOpcode* FindInScope(const IfrOpcode* owner, uint8_t code) {
  for (const IfrOpcode* opcode : OpcodesInScope(owner)) {
    if (opcode->OpCode == code) return opcode;
  }
  return nullptr;
}
