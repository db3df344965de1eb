import { SearchX } from "lucide-react";
import { useState } from "react";
import type { ServerInstance } from "../../../api/records";
import { Button } from "../../../components/Button";
import { EmptyState } from "../../../components/EmptyState";
import { Field, Select, TextInput } from "../../../components/Field";
import { Panel } from "../../../components/Panel";
import { filterAndSortServers, statusFilters, type StatusFilter } from "../../../lib/serverList";
import type { ServerControls } from "../ServerActionButton";
import { ServerCard } from "./ServerCard";

const statusFilterLabels: Record<StatusFilter, string> = {
  all: "전체 상태",
  running: "실행 중",
  stopped: "꺼짐",
  transitioning: "시작·종료 중",
  error: "오류",
};

interface ServerListProps extends ServerControls {
  servers: readonly ServerInstance[];
  selectedServerId: string;
  statusFilter: StatusFilter;
  onStatusFilterChange: (filter: StatusFilter) => void;
  /** Called for any server but the selected one. */
  onSelect: (serverId: string) => void;
}

/** The filter bar and the cards of the servers that pass it. */
export function ServerList({
  servers,
  selectedServerId,
  statusFilter,
  onStatusFilterChange,
  onSelect,
  ...controls
}: ServerListProps) {
  const [searchText, setSearchText] = useState("");
  const shown = filterAndSortServers(servers, searchText, statusFilter);

  function resetFilters() {
    setSearchText("");
    onStatusFilterChange("all");
  }

  return (
    <Panel className="space-y-4">
      <div className="grid items-end gap-3 sm:grid-cols-[1fr_11rem_auto]">
        <Field label="서버 검색">
          <TextInput
            type="search"
            placeholder="이름, 코어, Minecraft 버전"
            value={searchText}
            onChange={(event) => setSearchText(event.target.value)}
          />
        </Field>
        <Field label="실행 상태">
          <Select
            value={statusFilter}
            onChange={(event) => onStatusFilterChange(event.target.value as StatusFilter)}
          >
            {statusFilters.map((filter) => (
              <option key={filter} value={filter}>
                {statusFilterLabels[filter]}
              </option>
            ))}
          </Select>
        </Field>
        <p className="min-w-16 text-right text-sm leading-10 text-text-muted">{shown.length}개 표시</p>
      </div>
      {shown.length === 0 ? (
        <EmptyState
          icon={SearchX}
          title="조건에 맞는 서버가 없습니다."
          description="검색어를 지우거나 실행 상태 필터를 변경해 보세요."
          action={<Button onClick={resetFilters}>필터 초기화</Button>}
        />
      ) : (
        <div className="grid grid-cols-[repeat(auto-fill,minmax(min(17rem,100%),1fr))] gap-3">
          {shown.map((server) => (
            <ServerCard
              key={server.id}
              server={server}
              selected={server.id === selectedServerId}
              onSelect={() => server.id !== selectedServerId && onSelect(server.id)}
              {...controls}
            />
          ))}
        </div>
      )}
    </Panel>
  );
}
