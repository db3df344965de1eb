import { useEffect, useState } from "react";
import type { ServerInstance } from "../../api/records";
import type { ServerTab } from "../../app/navigation";
import { loadControlCenterState, writeControlCenterState } from "../../lib/controlCenterState";
import { pickSelectedServer } from "../../lib/serverList";

/**
 * The selected server, its open tab and the list's status filter. The selection always names a listed server,
 * follows each request of the frame once, and is remembered with the filter for the next visit.
 */
export function useServerSelection(
  servers: readonly ServerInstance[],
  requestedServerId?: string,
  requestedTab?: ServerTab,
) {
  const [stored] = useState(loadControlCenterState);
  const [statusFilter, setStatusFilter] = useState(stored.statusFilter);
  const [selectedServerId, setSelectedServerId] = useState("");
  const [activeTab, switchTab] = useState<ServerTab>("overview");
  const [appliedRequest, setAppliedRequest] = useState("");

  const selectedServer = servers.find(({ id }) => id === selectedServerId);
  const requestedServer = servers.find(({ id }) => id === requestedServerId);
  const request = `${requestedServerId}:${requestedTab ?? "overview"}`;

  // Settled while rendering, so that no frame shows, and no tab loads, a server about to be replaced.
  if (requestedServer && request !== appliedRequest) {
    setAppliedRequest(request);
    setSelectedServerId(requestedServer.id);
    if (requestedTab) switchTab(requestedTab);
  } else if (!selectedServer) {
    const pickedId = pickSelectedServer(servers, stored.selectedServerId);
    if (pickedId !== selectedServerId) setSelectedServerId(pickedId);
  }

  useEffect(() => {
    writeControlCenterState({ selectedServerId: selectedServerId || undefined, statusFilter });
  }, [selectedServerId, statusFilter]);

  function selectServer(serverId: string) {
    setSelectedServerId(serverId);
    switchTab("overview");
  }

  return { selectedServer, selectServer, activeTab, switchTab, statusFilter, setStatusFilter };
}
