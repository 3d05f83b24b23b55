// vesk/bind/dont_kill_me_bro: the holder of script-created host objects whose destruction must
// wait for the end of the frame. The collector may run inside any script call, including while
// the library walks its frame tree; so the last release of a `DontKillMeBro` only queues a
// killer on `gKillList`, and the frame loop destroys the queued objects between frames.
#pragma once

#include <utility>
#include <vector>

#include "vesk/bind/object.h"

class DontKillMeBro_KillerBase {
 public:
  virtual ~DontKillMeBro_KillerBase() = default;
};

// Destroys its object when it is destroyed.
template <typename T>
class DontKillMeBro_Killer : public DontKillMeBro_KillerBase {
 public:
  explicit DontKillMeBro_Killer(T* object) : object_(object) {}
  ~DontKillMeBro_Killer() override { delete object_; }

 private:
  T* object_;
};

// Objects whose last holder died during the frame, in the order they died.
extern std::vector<DontKillMeBro_KillerBase*> gKillList;

// Takes the whole kill list and destroys its entries in order; entries their destructors add
// wait in the new list for the next call.
void DestroyKilledObjects();

// Shares one object among copies; the last one to go queues the object on the kill list. It
// cannot give the object up.
template <typename T>
class DontKillMeBro {
 public:
  explicit DontKillMeBro(T* object) : object_(object), count_(object ? new int(1) : nullptr) {}
  DontKillMeBro(const DontKillMeBro& other) : object_(other.object_), count_(other.count_) {
    if (count_) ++*count_;
  }
  DontKillMeBro(DontKillMeBro&& other) noexcept
      : object_(std::exchange(other.object_, nullptr)),
        count_(std::exchange(other.count_, nullptr)) {}
  DontKillMeBro& operator=(DontKillMeBro other) noexcept {
    std::swap(object_, other.object_);
    std::swap(count_, other.count_);
    return *this;
  }
  ~DontKillMeBro() {
    if (!count_ || --*count_ > 0) return;
    gKillList.push_back(new DontKillMeBro_Killer<T>(object_));
    delete count_;
  }

  T* get() const { return object_; }

 private:
  T* object_;
  int* count_;
};

namespace bind {
template <typename T>
struct HolderTraits<DontKillMeBro<T>> {
  using Class = T;
  static T* Get(const DontKillMeBro<T>& holder) { return holder.get(); }
};
}  // namespace bind
