import type { LucideIcon } from "lucide-react";

export interface SidebarItem<Key extends string> {
  key: Key;
  label: string;
  icon: LucideIcon;
}

interface SidebarProps<Key extends string> {
  items: readonly SidebarItem<Key>[];
  activeKey: Key;
  onSelect: (key: Key) => void;
}

/** The main menu: a column beside the page, or on narrow windows a bar at the bottom. */
export function Sidebar<Key extends string>({ items, activeKey, onSelect }: SidebarProps<Key>) {
  const links = (layout: string) =>
    items.map(({ key, label, icon: Icon }) => (
      <button
        key={key}
        type="button"
        aria-current={key === activeKey ? "page" : undefined}
        className={`flex items-center rounded-lg border font-semibold transition-colors ${layout} ${
          key === activeKey ? "sidebar-link-active" : "sidebar-link-idle"
        }`}
        onClick={() => onSelect(key)}
      >
        <Icon size={18} />
        {label}
      </button>
    ));

  return (
    <>
      <aside className="app-sidebar hidden w-60 shrink-0 border-r py-6 pr-1.5 pl-4 md:block">
        <div className="mb-8 flex items-center gap-3 px-1">
          <img src="./emberkeep-logo.png" alt="" className="brand-tile size-11 rounded-lg" />
          <div>
            <p className="text-lg leading-tight font-bold tracking-tight">Emberkeep</p>
            <p className="text-xs text-text-muted">Minecraft 서버 도우미</p>
          </div>
        </div>
        <nav aria-label="주요 메뉴" className="grid gap-1.5">
          {links("gap-3 px-3 py-2.5 text-sm")}
        </nav>
      </aside>
      <nav
        aria-label="주요 메뉴"
        className="mobile-sidebar-nav fixed inset-x-0 bottom-0 z-30 flex gap-1 border-t p-2 md:hidden"
      >
        {links("flex-1 flex-col gap-1 py-2 text-xs")}
      </nav>
    </>
  );
}
