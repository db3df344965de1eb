import { CalendarClock, LayoutDashboard, Server, Settings } from "lucide-react";
import type { SidebarItem } from "../components/Sidebar";

export type PageKey = "dashboard" | "servers" | "automation" | "settings" | "create" | "cores" | "java";

export type ServerTab =
  | "overview"
  | "console"
  | "properties"
  | "anti-xray"
  | "content"
  | "worlds"
  | "players"
  | "backups"
  | "settings";

/** Asked before unsaved server settings are left behind. */
export const DISCARD_QUESTION = "저장하지 않은 서버 설정이 있습니다. 변경 내용을 버리고 이동할까요?";

export const navigationItems: readonly SidebarItem<PageKey>[] = [
  { key: "dashboard", label: "대시보드", icon: LayoutDashboard },
  { key: "servers", label: "서버", icon: Server },
  { key: "automation", label: "자동화", icon: CalendarClock },
  { key: "settings", label: "설정", icon: Settings },
];

/** The sidebar entry that is marked while `page` is shown. */
export function sidebarKeyOf(page: PageKey): PageKey {
  if (page === "create" || page === "cores") return "servers";
  return page === "java" ? "settings" : page;
}
