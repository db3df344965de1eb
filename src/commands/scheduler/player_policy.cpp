#include "commands/scheduler/player_policy.h"

namespace emberkeep {
namespace {

std::string names_of(const std::vector<OnlinePlayer>& players) {
  std::string names;
  for (const OnlinePlayer& player : players) {
    if (!names.empty()) names += ", ";
    names += player.name;
  }
  return names;
}

}  // namespace

PolicyDecision decide_player_policy(const ScheduleEntry& entry, const Result<OnlinePlayers>& players) {
  const PlayerPolicy& policy = entry.player_policy;
  if (policy.mode == PlayerPolicyMode::Proceed) return {};

  std::string text;
  if (players && players->known && players->online) {
    if (*players->online == 0) return {};
    text = "현재 " + std::to_string(*players->online) + "명이 접속 중입니다";
    if (!players->players.empty()) text += " (" + names_of(players->players) + ")";
    text += ".";
  } else {
    text = "접속 인원을 확인할 수 없습니다. " +
           (players ? players->message : "온라인 플레이어 조회 실패: " + players.error());
  }

  if (policy.mode == PlayerPolicyMode::Cancel) {
    return {.kind = PolicyDecision::Kind::Cancel, .text = text + " 이번 예약을 취소했습니다."};
  }
  if (entry.defer_count < policy.max_delays) return {.kind = PolicyDecision::Kind::Delay, .text = text};
  return {.kind = PolicyDecision::Kind::LimitReached,
          .text = text + " 최대 연기 횟수 " + std::to_string(policy.max_delays) +
                  "회에 도달해 안전을 위해 실행하지 않았습니다."};
}

}  // namespace emberkeep
