// vesk/bind/dont_kill_me_bro: the kill list and its end-of-frame pass.
#include "vesk/bind/dont_kill_me_bro.h"

std::vector<DontKillMeBro_KillerBase*> gKillList;

void DestroyKilledObjects() {
  std::vector<DontKillMeBro_KillerBase*> killed;
  killed.swap(gKillList);
  for (DontKillMeBro_KillerBase* killer : killed) delete killer;  // null entries are harmless
}
