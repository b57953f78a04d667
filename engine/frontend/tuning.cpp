#include "frontend/tuning.h"

namespace Corvantis {

namespace {

// Called once when the list is created; a tuning session adds its entries here.
void on_tuning_list_created(TuningList&) {}

}  // namespace

TuningList& tuning_list() {
  static TuningList* list = [] {
    auto* created = new TuningList;
    on_tuning_list_created(*created);
    return created;
  }();
  return *list;
}

void init_tuning_entries() {
  TuningList& list = tuning_list();
  for (TuningEntry* e : list) e->create_option();
  for (TuningEntry* e : list) e->read_option();
}

}  // namespace Corvantis
