// The binding layer: strict conversions, argument-mismatch errors, classes and methods, the
// three holders, and calls that allocate nothing.
#include "vesk/bind/bind.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "vesk/bind/dont_kill_me_bro.h"

// Counts every C++ heap allocation of the test program, to show that calls make none.
static std::atomic<long> gAllocations{0};
// Every allocation through this operator is counted. A size of 0 is asked of malloc as 1, because
// malloc(0) may return null, which would wrongly throw.
void* operator new(size_t size) {
  ++gAllocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
// Both delete forms go to free to match the malloc above.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }

namespace {

// ---------------------------------------------------------------------------------------------
// what the tests bind

bool Not(bool b) { return !b; }
int Twice(int n) { return 2 * n; }
unsigned Unsigned(unsigned n) { return n; }
double Half(double d) { return d / 2; }
std::string Echo(const std::string& s) { return s + "!"; }
size_t Length(const char* s) { return std::strlen(s); }
size_t ViewLength(std::string_view s) { return s.size(); }
int Sum3(int a, int b, int c) { return a + b + c; }
// The lua_State parameter is supplied by the binding and is not a Lua argument, so Top(5) sees one
// value on the stack and gives 1 × 100 + 5.
int Top(lua_State* L, int n) { return lua_gettop(L) * 100 + n; }
int gSideEffects = 0;
void Touch() { ++gSideEffects; }
// A null string is returned to Lua as nil.
const char* NullText() { return nullptr; }

struct Base {
  virtual ~Base() = default;
  // GetBase is bound as a Thing method, so calling it shows that an inherited member works on the
  // bound object.
  int base_value = 7;
  int GetBase() const { return base_value; }
};

// Counts live objects so that each holder's effect on the object shows.
struct Thing : Base {
  // The count shows whether a holder has destroyed its object yet.
  static inline int live = 0;
  explicit Thing(int v) : value(v) { ++live; }
  ~Thing() override { --live; }
  int value;
  void Add(int n) { value += n; }
  int Get() const { return value; }
};
struct Other {};
struct Unregistered {};
int TakesUnregistered(Unregistered*) { return 1; }

int ThingValue(Thing* t) { return t->value; }
int ThingRef(const Thing& t) { return t.value; }
std::string DescribeThing(Thing* t) { return "<thing " + std::to_string(t->value) + ">"; }

// This object outlives every state; StaticThing hands out pointers to it without passing
// ownership.
Thing gStatic(100);
Thing* StaticThing() { return &gStatic; }
Thing* NoThing() { return nullptr; }
// Returning a unique_ptr gives the object a single owner, which the collector destroys straight
// away.
std::unique_ptr<Thing> OwnedThing(int v) { return std::make_unique<Thing>(v); }
// Returning a DontKillMeBro makes the object wait in gKillList until DestroyKilledObjects.
DontKillMeBro<Thing> DeferredThing(int v) { return DontKillMeBro<Thing>(new Thing(v)); }
Other gOther;
Other* AnOther() { return &gOther; }

class BindTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each test gets a fresh state with the standard libraries, which provide tostring, io.stdout
    // and getmetatable.
    L = luaL_newstate();
    luaL_openlibs(L);
    bind::Function<&Not>(L, "Not");
    bind::Function<&Twice>(L, "Twice");
    bind::Function<&Unsigned>(L, "Unsigned");
    bind::Function<&Half>(L, "Half");
    bind::Function<&Echo>(L, "Echo");
    bind::Function<&Length>(L, "Length");
    bind::Function<&ViewLength>(L, "ViewLength");
    bind::Function<&Sum3>(L, "Sum3");
    bind::Function<&Top>(L, "Top");
    bind::Function<&Touch>(L, "Touch");
    bind::Function<&NullText>(L, "NullText");
    bind::Function<&ThingValue>(L, "ThingValue");
    bind::Function<&ThingRef>(L, "ThingRef");
    bind::Function<&StaticThing>(L, "StaticThing");
    bind::Function<&NoThing>(L, "NoThing");
    bind::Function<&OwnedThing>(L, "OwnedThing");
    bind::Function<&AnOther>(L, "AnOther");
    bind::Function<&TakesUnregistered>(L, "TakesUnregistered");
    // "Thing_Make" names the constructor and is also the type name shown in error messages.
    bind::Class<Thing>(L, "Thing_Make")
        .Constructor<&DeferredThing>()
        .Method<&Thing::Add>("Add")
        .Method<&Thing::Get>("Get")
        .Method<&Thing::GetBase>("GetBase")
        .Method<&ThingValue>("Value")
        .ToString<&DescribeThing>();
    // Other is registered without a constructor, so calling Other_Make fails, and its objects show
    // as "Other_Make".
    bind::Class<Other>(L, "Other_Make");
    gSideEffects = 0;
  }
  void TearDown() override {
    // L is null when a test has already closed the state itself. The kill list is emptied after
    // the close, because closing can queue deferred objects.
    if (L) lua_close(L);
    DestroyKilledObjects();
  }

  // Runs a chunk; returns its one result as text, or "error: " and the error message.
  std::string Run(const std::string& code) {
    // The "=" prefix makes the chunk name "t", which gives errors the "t:1:" prefix the cases
    // expect.
    if (luaL_loadbuffer(L, code.data(), code.size(), "=t") || lua_pcall(L, 0, 1, 0)) {
      std::string error = std::string("error: ") + lua_tostring(L, -1);
      lua_pop(L, 1);
      return error;
    }
    // Lua's tostring is moved below the result and called on it, so nil, booleans and userdata
    // with __tostring read as Lua prints them.
    lua_getglobal(L, "tostring");
    lua_insert(L, -2);
    lua_call(L, 1, 1);
    // The text is copied before the pop, because lua_tostring's pointer is valid only while the
    // value stays on the stack.
    std::string result = lua_tostring(L, -1);
    lua_pop(L, 1);
    return result;
  }

  lua_State* L = nullptr;
};

// Numbers are truncated toward zero: Twice(2.9) is 2 × 2 = 4 and Twice(-2.9) is -4. NaN and 2^31
// fall outside int and are refused, while -2^31 / 2 = -1073741824 is accepted and doubles to
// -2147483648. Strings are never turned into numbers. char* stops at the NUL (1) but string_view
// keeps all 3 bytes.
TEST_F(BindTest, ConversionsAcceptOnlyTheirOwnType) {
  struct Case {
    const char* code;
    const char* result;
  } cases[] = {
      {"return (Not(false))", "true"},
      {"return (Not(nil))", "error: t:1: bad call to Not(boolean); got (nil)"},
      {"return (Not(0))", "error: t:1: bad call to Not(boolean); got (number)"},
      {"return (Twice(21))", "42"},
      {"return (Twice(2.9))", "4"},
      {"return (Twice(-2.9))", "-4"},
      {"return (Twice('21'))", "error: t:1: bad call to Twice(number); got (string)"},
      {"return (Twice(0/0))", "error: t:1: bad call to Twice(number); got (number)"},
      {"return (Twice(2^31))", "error: t:1: bad call to Twice(number); got (number)"},
      {"return (Twice(-2^31 / 2))", "-2147483648"},
      {"return (Unsigned(4294967295))", "4294967295"},
      {"return (Unsigned(-1))", "error: t:1: bad call to Unsigned(number); got (number)"},
      {"return (Half(3))", "1.5"},
      {"return (Half(true))", "error: t:1: bad call to Half(number); got (boolean)"},
      {"return (Echo('hi'))", "hi!"},
      {"return (Echo(12))", "error: t:1: bad call to Echo(string); got (number)"},
      {"return (Length('a\\0b'))", "1"},
      {"return (ViewLength('a\\0b'))", "3"},
      {"return (Sum3(1, 2, 3))", "6"},
      {"return (Sum3(1, 2))",
       "error: t:1: bad call to Sum3(number, number, number); got (number, number)"},
      {"return (Sum3(1, 2, 3, 4))",
       "error: t:1: bad call to Sum3(number, number, number); got (number, number, number, "
       "number)"},
      {"return (Top(5))", "105"},
      {"return (Top())", "error: t:1: bad call to Top(number); got ()"},
      {"return (NullText())", "nil"},
  };
  // All cases share one state, so globals left by one case are visible to the later ones.
  for (const Case& c : cases) EXPECT_EQ(Run(c.code), c.result) << c.code;
}

TEST_F(BindTest, MismatchRunsNothing) {
  // The mismatch is raised before the function runs, so the counter stays at 0 until the correct
  // call.
  EXPECT_EQ(Run("Touch(1)"), "error: t:1: bad call to Touch(); got (number)");
  EXPECT_EQ(gSideEffects, 0);
  EXPECT_EQ(Run("Touch()"), "nil");
  EXPECT_EQ(gSideEffects, 1);
}

// A method called with "." instead of ":" loses its object, so its first argument is checked as
// the object. A userdata from another class or from a library is refused by name or as "userdata".
TEST_F(BindTest, MethodsCheckTheirObject) {
  struct Case {
    const char* code;
    const char* result;
  } cases[] = {
      {"local t = Thing_Make(3) t:Add(4) return (t:Get())", "7"},
      {"return (Thing_Make(3):GetBase())", "7"},
      {"return (Thing_Make(5):Value())", "5"},
      {"return (tostring(Thing_Make(9)))", "<thing 9>"},
      {"local t = Thing_Make(3) return (t.Add(4))",
       "error: t:1: bad call to Thing_Make:Add(number); got (number)"},
      {"local t = Thing_Make(3) return (t.Get())",
       "error: t:1: bad call to Thing_Make:Get(); got ()"},
      {"local t = Thing_Make(3) return (t.Get(AnOther()))",
       "error: t:1: bad call to Thing_Make:Get(); got (Other_Make)"},
      {"local t = Thing_Make(3) return (t.Get(io.stdout))",
       "error: t:1: bad call to Thing_Make:Get(); got (userdata)"},
      {"local t = Thing_Make(3) return (t:Add('x'))",
       "error: t:1: bad call to Thing_Make:Add(number); got (Thing_Make, string)"},
      {"return (ThingValue(StaticThing()))", "100"},
      {"return (ThingRef(Thing_Make(8)))", "8"},
      {"return (ThingValue(AnOther()))",
       "error: t:1: bad call to ThingValue(Thing_Make); got (Other_Make)"},
      {"return (ThingValue(nil))",
       "error: t:1: bad call to ThingValue(Thing_Make); got (nil)"},
      {"return (ThingValue({}))",
       "error: t:1: bad call to ThingValue(Thing_Make); got (table)"},
      {"return (Thing_Make('x'))",
       "error: t:1: bad call to Thing_Make(number); got (string)"},
      {"return (Other_Make())", "error: t:1: Other_Make has no constructor"},
      {"return (NoThing())", "nil"},
      {"return (TakesUnregistered(AnOther()))",
       "error: t:1: bad call to TakesUnregistered((unregistered class)); got (Other_Make)"},
      // A finaliser called by hand destroys once; the object then matches nothing, and a
      // foreign userdata is never taken for one of ours.
      {"local t = OwnedThing(3) local gc = getmetatable(t).__gc gc(t) gc(t) gc(io.stdout) "
       "return (t:Get())",
       "error: t:1: bad call to Thing_Make:Get(); got (Thing_Make (destroyed))"},
      {"return (tostring(AnOther()):match('^Other_Make: 0x%x+$') ~= nil)", "true"},
  };
  for (const Case& c : cases) EXPECT_EQ(Run(c.code), c.result) << c.code;
}

// Both values refer to gStatic, so Add through a changes what b reads. Collecting, closing and
// emptying the kill list still leave the count unchanged.
TEST_F(BindTest, NonOwningHolderLeavesTheObjectAlone) {
  const int live = Thing::live;
  EXPECT_EQ(Run("local a, b = StaticThing(), StaticThing() a:Add(1) return b:Get()"), "101");
  lua_gc(L, LUA_GCCOLLECT, 0);
  lua_close(L);
  L = nullptr;
  DestroyKilledObjects();
  EXPECT_EQ(Thing::live, live);
  EXPECT_EQ(gStatic.value, 101);
}

TEST_F(BindTest, SingleOwnerIsDestroyedByTheCollectorAtOnce) {
  const int live = Thing::live;
  // Going through ThingValue checks that the returned single-owner object is accepted as a Thing
  // argument.
  EXPECT_EQ(Run("held = OwnedThing(4) return ThingValue(held)"), "4");
  EXPECT_EQ(Thing::live, live + 1);
  Run("held = nil");
  lua_gc(L, LUA_GCCOLLECT, 0);
  // The object is destroyed during collection itself and is never queued.
  EXPECT_EQ(Thing::live, live);
  EXPECT_TRUE(gKillList.empty());
}

TEST_F(BindTest, DeferredHolderQueuesTheObjectUntilTheFrameEnds) {
  const int live = Thing::live;
  Run("held = Thing_Make(4)");
  Run("held = nil");
  // Collection only queues the deferred object; the object stays alive until DestroyKilledObjects.
  lua_gc(L, LUA_GCCOLLECT, 0);
  ASSERT_EQ(gKillList.size(), 1u);
  EXPECT_EQ(Thing::live, live + 1);  // intact until the end of the frame
  DestroyKilledObjects();
  EXPECT_TRUE(gKillList.empty());
  EXPECT_EQ(Thing::live, live);
}

TEST_F(BindTest, ClosingTheStateQueuesEveryDeferredObject) {
  const int live = Thing::live;
  Run("a, b = Thing_Make(1), Thing_Make(2)");
  // Closing the state finalises both remaining objects, which queues both without destroying them.
  lua_close(L);
  L = nullptr;
  EXPECT_EQ(gKillList.size(), 2u);
  EXPECT_EQ(Thing::live, live + 2);
  DestroyKilledObjects();
  EXPECT_EQ(Thing::live, live);
}

// A destructor that drops another holder: that object waits for the next pass.
struct Chain {
  static inline int live = 0;
  Chain() { ++live; }
  // Deleting next releases a holder from inside a destructor, which can queue another object while
  // a pass is running.
  ~Chain() {
    --live;
    delete next;
  }
  DontKillMeBro<Chain>* next = nullptr;
};

TEST(DontKillMeBro, CopiesShareAndTheLastQueues) {
  auto* first = new DontKillMeBro<Chain>(new Chain);
  {
    // The copy shares the object, so deleting the original queues nothing while the copy lives.
    // Only the last holder's end queues the object.
    DontKillMeBro<Chain> copy = *first;
    EXPECT_EQ(copy.get(), first->get());
    delete first;
    EXPECT_TRUE(gKillList.empty());
  }
  ASSERT_EQ(gKillList.size(), 1u);
  DestroyKilledObjects();
  EXPECT_EQ(Chain::live, 0);
}

TEST(DontKillMeBro, KillsQueuedDuringThePassWaitForTheNext) {
  auto* outer = new DontKillMeBro<Chain>(new Chain);
  outer->get()->next = new DontKillMeBro<Chain>(new Chain);
  // The first pass destroys the outer Chain, whose destructor queues the inner one. The inner
  // Chain is left for the second pass.
  delete outer;
  DestroyKilledObjects();
  EXPECT_EQ(Chain::live, 1);
  ASSERT_EQ(gKillList.size(), 1u);
  DestroyKilledObjects();
  EXPECT_EQ(Chain::live, 0);
  EXPECT_TRUE(gKillList.empty());
}

TEST_F(BindTest, CallsMakeNoHeapAllocation) {
  // The object and the long string are made before counting starts, and so is the compiled loop.
  ASSERT_EQ(Run("t = Thing_Make(1) s = 'a rather long string, longer than any small buffer'"),
            "nil");
  ASSERT_EQ(luaL_loadstring(L,
                            "for i = 1, 1000 do Twice(i) Not(true) Length(s) ViewLength(s) "
                            "Half(i) t:Add(1) t:Get() ThingValue(t) Top(1) end"),
            0);
  // Only C++ operator new is counted; Lua's own allocator in luaL_newstate uses realloc and free.
  // So the loop's 1000 rounds of bound calls must make no C++ heap allocation.
  const long before = gAllocations.load();
  ASSERT_EQ(lua_pcall(L, 0, 0, 0), 0);
  EXPECT_EQ(gAllocations.load(), before);
}

}  // namespace
