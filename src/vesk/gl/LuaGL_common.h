// vesk/gl/LuaGL_common: the `gl` table that scripts draw with. GL constants travel as their names
// without the GL_ prefix ("TRIANGLES", "COLOR_BUFFER_BIT,DEPTH_BUFFER_BIT"); this file owns the
// name table's two maps, enum and mask parsing, and the registration of the fixed-function
// functions (the functions themselves live in the LuaGL_* files by theme).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

struct lua_State;

// One constant of the name table.
struct GlEnumName {
  const char* name;
  uint32_t value;
};

// The 597 constants scripts may name, ended by a null name. Where a value has several names,
// the first one in this order is the one it reads back as.
extern const GlEnumName kGlEnumNames[];

// What an unknown name parses to, and how it prints.
constexpr uint32_t kGlEnumError = static_cast<uint32_t>(-2);
constexpr const char* kGlEnumErrorName = "ENUM_ERROR";

// Both directions of a name table. A duplicate name is a fatal start-up failure.
class GlEnumMaps {
 public:
  explicit GlEnumMaps(const GlEnumName* table);

  // One name or several joined by commas, OR-ed; kGlEnumError when nothing usable was named.
  uint32_t Parse(std::string_view text) const;
  // The table's entry of one whole name (its text in the table and its value), or null.
  const std::pair<const std::string_view, uint32_t>* Find(std::string_view name) const {
    auto found = by_name_.find(name);
    return found != by_name_.end() ? &*found : nullptr;
  }
  // The first name of the value in table order, or "ENUM_ERROR".
  const char* Name(uint32_t value) const;
  size_t NameCount() const { return by_name_.size(); }

 private:
  std::unordered_map<std::string_view, uint32_t> by_name_;
  std::unordered_map<uint32_t, const char*> by_value_;
};

// The process-wide maps over kGlEnumNames, built on first use.
const GlEnumMaps& GlEnums();

// Mask strings: "11110000" is 240; characters other than '0' and '1' are skipped but keep
// their place, so "1x0" is 4. Bits beyond 31 are dropped.
uint32_t ParseGlMask(std::string_view text);
// The low 16 bits of a mask, most significant first.
std::string GlMaskToString(uint32_t mask);

// Registers the 136 fixed-function functions into the global table `gl` (creating it if
// needed). Call with the GL context current before scripts use the table.
void OpenGlBinding(lua_State* L);
