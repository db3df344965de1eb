import type { ServerTab } from "../../../app/navigation";

const serverDetailTabs: readonly { id: ServerTab; label: string }[] = [
  { id: "overview", label: "개요" },
  { id: "console", label: "콘솔" },
  { id: "properties", label: "프로퍼티" },
  { id: "anti-xray", label: "안티 엑스레이" },
  { id: "content", label: "플러그인·모드" },
  { id: "worlds", label: "월드·지도" },
  { id: "players", label: "플레이어" },
  { id: "backups", label: "백업" },
  { id: "settings", label: "서버 설정" },
];

export function TabBar({
  activeTab,
  switchTab,
}: {
  activeTab: ServerTab;
  switchTab: (tab: ServerTab) => void;
}) {
  return (
    <nav aria-label="서버 관리 탭" className="flex overflow-x-auto shadow-[inset_0_-1px_var(--color-border)]">
      {serverDetailTabs.map(({ id, label }) => (
        <button
          key={id}
          type="button"
          aria-current={id === activeTab ? "page" : undefined}
          onClick={() => switchTab(id)}
          className={`grow border-b-2 px-2 py-2.5 text-sm font-semibold whitespace-nowrap -outline-offset-2 transition-colors ${id === activeTab ? "border-primary text-primary" : "border-transparent text-text-muted hover:text-text"}`}
        >
          {label}
        </button>
      ))}
    </nav>
  );
}
