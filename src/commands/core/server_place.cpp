/*
 * Hands out names and folders to servers under creation, so that two creations running at once
 * cannot pick the same ones. The reserved places form one process-wide list guarded by a mutex.
 * Dropping the last copy of a reservation runs its deleter, which takes the place off the list and
 * wakes the waiting creations.
 */
#include "commands/core/server_place.h"

#include <algorithm>
#include <condition_variable>
#include <list>
#include <mutex>

#include "commands/core/chosen_folder.h"
#include "commands/models/text.h"
#include "commands/storage/names.h"
#include "commands/storage/registry.h"
#include "commands/storage/server_allocation.h"

namespace emberkeep {
namespace {

struct Reservations {
  std::mutex mutex;
  std::condition_variable released;
  // A list keeps the address of an element stable while others come and go; reservations point
  // into it and are found again by that address.
  std::list<ServerPlace> places;
};

Reservations& reservations() {
  static auto& all = *new Reservations;  // Never destroyed: a creation may outlive main.
  return all;
}

void release(const ServerPlace* place) {
  Reservations& all = reservations();
  const std::scoped_lock lock(all.mutex);
  all.places.remove_if([place](const ServerPlace& reserved) { return &reserved == place; });
  // Wakes every waiter, since each may be waiting for a different place.
  all.released.notify_all();
}

bool has_chosen_folder(const CreateServerRequest& request) {
  return request.folder_path && !is_blank(*request.folder_path);
}

// The name is made unique against the registry alone; collisions with running creations are the
// caller's to detect.
Result<ServerPlace> choose_place(const CreateServerRequest& request,
                                 const std::vector<ServerInstance>& servers) {
  EK_TRY(check_server_name(request.name));
  const std::string name = server_name_or_default(request.name);
  if (has_chosen_folder(request)) {
    EK_TRY_ASSIGN(Path folder, chosen_folder_path(*request.folder_path));
    return ServerPlace{unique_server_name(name, servers), std::move(folder)};
  }
  EK_TRY_ASSIGN(const auto allocated, allocate_server_folder(name));
  return ServerPlace{allocated.name, allocated.folder};
}

}  // namespace

Result<PlaceReservation> reserve_server_place(const CreateServerRequest& request) {
  Reservations& all = reservations();
  // The lock is held from reading the registry to adding the place, and given up only while
  // waiting. Each round loads the servers anew, because the creation that just ended may have
  // registered one: a name that was free before can now be taken.
  for (std::unique_lock lock(all.mutex);; all.released.wait(lock)) {
    EK_TRY_ASSIGN(const auto servers, load_servers());
    EK_TRY_ASSIGN(const auto place, choose_place(request, servers));
    const bool collides = std::ranges::any_of(all.places, [&](const ServerPlace& reserved) {
      return reserved.name == place.name || folders_overlap(reserved.folder, place.folder);
    });
    if (collides) continue;

    if (has_chosen_folder(request)) EK_TRY(check_chosen_folder(place.folder, servers));
    return PlaceReservation(&all.places.emplace_back(place), release);
  }
}

}  // namespace emberkeep
