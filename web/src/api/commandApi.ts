import type { ByteList } from "../shell/requestBody";
import { callCommand, desktopOnly } from "./callCommand";
import {
  previewAntiXrayStatus,
  previewClosePolicy,
  previewCoreVersions,
  previewMapStatus,
  previewOnlinePlayers,
  previewPlayerOverview,
  previewRuntimeConfig,
  previewServerProperties,
  previewStopAllServers,
  previewStorageStatus,
  previewUpdateEnvironment,
} from "./previewResults";
import type * as R from "./records";

/** One operation per native command: its name, its arguments and what it answers in the browser preview. */
export const commandApi = {
  // Servers and their processes
  listServers: () => callCommand<R.ServerInstance[]>("list_servers", {}, []),
  createServer: (request: R.CreateServerRequest) =>
    callCommand<R.ServerInstance>("create_server", { request }, desktopOnly("서버 생성")),
  deleteServer: (serverId: string, deleteFiles = false) =>
    callCommand<boolean>("delete_server", { serverId, deleteFiles }, desktopOnly("서버 삭제")),
  startServer: (serverId: string) =>
    callCommand<R.ServerInstance>("start_server", { serverId }, desktopOnly("서버 시작")),
  stopServer: (serverId: string) =>
    callCommand<R.ServerInstance>("stop_server", { serverId }, desktopOnly("서버 종료")),
  restartServer: (serverId: string) =>
    callCommand<R.ServerInstance>("restart_server", { serverId }, desktopOnly("서버 재시작")),
  runningServerCount: () => callCommand<number>("running_server_count", {}, 0),
  openServerPath: (serverId: string, target: R.ServerPathTarget = "root") =>
    callCommand<boolean>("open_server_path", { serverId, target }, desktopOnly("서버 폴더 열기")),

  // Application update and exit
  getAppUpdateEnvironment: () => callCommand("get_app_update_environment", {}, previewUpdateEnvironment),
  stopAllServersForUpdate: (timeoutSeconds = 60) =>
    callCommand("stop_all_servers_for_update", { timeoutSeconds }, previewStopAllServers),
  beginAppUpdateInstall: () =>
    callCommand<boolean>("begin_app_update_install", {}, desktopOnly("앱 업데이트 설치")),
  cancelAppUpdateInstall: () =>
    callCommand<boolean>("cancel_app_update_install", {}, desktopOnly("앱 업데이트 취소")),
  openAppDownloadPage: () => callCommand<boolean>("open_app_download_page", {}, true),
  exitApp: () => callCommand<boolean>("exit_app", {}, true),
  getClosePolicy: () => callCommand("get_close_policy", {}, previewClosePolicy),
  hideMainWindowToTray: () => callCommand<boolean>("hide_main_window_to_tray", {}, true),
  exitAppCompletely: (confirmActiveSchedules = false) =>
    callCommand<boolean>("exit_app_completely", { confirmActiveSchedules }, true),

  // Console, logs and diagnosis
  sendCommand: (serverId: string, commandLine: string) =>
    callCommand<boolean>("send_command", { serverId, commandLine }, desktopOnly("콘솔 명령 전송")),
  readConsoleLog: (serverId: string, maxLines = 800) =>
    callCommand<string[]>("read_console_log", { serverId, maxLines }, []),
  listServerLogs: (serverId: string) => callCommand<R.ServerLogFile[]>("list_server_logs", { serverId }, []),
  readLatestLogText: (serverId: string, maxLines = 160) =>
    callCommand<string>(
      "read_latest_log_text",
      { serverId, maxLines },
      "브라우저 미리보기에서는 실제 로그를 읽지 않습니다.",
    ),
  analyzeLatestLog: (serverId: string) =>
    callCommand<R.DiagnosticIssue[]>("analyze_latest_log", { serverId }, []),

  // Cores
  listCoreVersions: (core: string) =>
    callCommand("list_core_versions", { core }, () => previewCoreVersions(core)),
  downloadCore: (serverId: string) =>
    callCommand<boolean>("download_core", { serverId }, desktopOnly("서버 코어 다운로드")),
  checkCoreUpdate: (serverId: string) =>
    callCommand<R.CoreUpdateCheck>("check_core_update", { serverId }, desktopOnly("서버 코어 업데이트 확인")),
  updateCore: (serverId: string) =>
    callCommand<boolean>("update_core", { serverId }, desktopOnly("서버 코어 업데이트")),
  rollbackCore: (serverId: string) =>
    callCommand<boolean>("rollback_core", { serverId }, desktopOnly("서버 코어 롤백")),

  // Mods and plugins
  installMods: (serverId: string) =>
    callCommand<R.ModInfo[]>("install_mods", { serverId }, desktopOnly("추천 모드 설치")),
  listInstalledMods: (serverId: string) => callCommand<R.ModInfo[]>("list_installed_mods", { serverId }, []),
  removeMod: (serverId: string, fileName: string) =>
    callCommand<boolean>("remove_mod", { serverId, fileName }, desktopOnly("모드 삭제")),
  listPlugins: (serverId: string) => callCommand<R.PluginFile[]>("list_plugins", { serverId }, []),
  addPluginFile: (serverId: string, fileName: string, bytes: ByteList) =>
    callCommand<R.PluginFile>("add_plugin_file", { serverId, fileName, bytes }, desktopOnly("플러그인 추가")),
  removePlugin: (serverId: string, fileName: string) =>
    callCommand<boolean>("remove_plugin", { serverId, fileName }, desktopOnly("플러그인 삭제")),

  // Server settings
  readRuntimeConfig: (serverId: string) =>
    callCommand("read_runtime_config", { serverId }, previewRuntimeConfig),
  saveRuntimeConfig: (serverId: string, config: R.RuntimeConfig) =>
    callCommand<R.RuntimeConfig>("save_runtime_config", { serverId, config }, desktopOnly("실행 설정 저장")),
  readServerProperties: (serverId: string) =>
    callCommand("read_server_properties", { serverId }, previewServerProperties),
  saveServerProperties: (serverId: string, properties: R.ServerProperties) =>
    callCommand<boolean>(
      "save_server_properties",
      { serverId, payload: { properties } },
      desktopOnly("서버 프로퍼티 저장"),
    ),
  readAntiXrayConfig: (serverId: string) =>
    callCommand("read_anti_xray_config", { serverId }, previewAntiXrayStatus),
  saveAntiXrayConfig: (serverId: string, config: R.AntiXrayConfig) =>
    callCommand<R.AntiXrayStatus>(
      "save_anti_xray_config",
      { serverId, config },
      desktopOnly("안티 엑스레이 설정 저장"),
    ),
  openAntiXrayConfig: (serverId: string) =>
    callCommand<boolean>("open_anti_xray_config", { serverId }, desktopOnly("안티 엑스레이 설정 파일 열기")),

  // Worlds, map and players
  listWorlds: (serverId: string) => callCommand<R.WorldInfo[]>("list_worlds", { serverId }, []),
  selectWorldFolder: () => callCommand<R.WorldFolderCandidate | null>("select_world_folder", {}, null),
  importWorld: (serverId: string, sourcePath: string) =>
    callCommand<R.WorldImportResult>("import_world", { serverId, sourcePath }, desktopOnly("월드 가져오기")),
  readDynmapStatus: (serverId: string) => callCommand("read_dynmap_status", { serverId }, previewMapStatus),
  openDynmapMap: (serverId: string) =>
    callCommand<boolean>("open_dynmap_map", { serverId }, desktopOnly("실시간 지도 열기")),
  installDynmapPlugin: (serverId: string) =>
    callCommand<R.PluginFile>("install_dynmap_plugin", { serverId }, desktopOnly("EmberkeepMap 설치")),
  listPlayerOverview: (serverId: string) =>
    callCommand("list_player_overview", { serverId }, previewPlayerOverview),
  getOnlinePlayers: (serverId: string) =>
    callCommand("get_online_players", { serverId }, previewOnlinePlayers),

  // Machine, network and backups
  detectJavaVersions: () => callCommand<R.JavaInstall[]>("detect_java_versions", {}, []),
  checkPort: (port: number) => callCommand<R.PortCheck>("check_port", { port }, desktopOnly("포트 검사")),
  getLanIp: () => callCommand<string>("get_lan_ip", {}, desktopOnly("내부 IP 확인")),
  getStorageStatus: () => callCommand("get_storage_status", {}, previewStorageStatus),
  createBackup: (serverId: string, kind: R.BackupKind) =>
    callCommand<R.BackupInfo>("create_backup", { serverId, kind }, desktopOnly("백업 생성")),
  listBackups: (serverId: string) => callCommand<R.BackupInfo[]>("list_backups", { serverId }, []),
  restoreBackup: (serverId: string, backupId: string) =>
    callCommand<null>("restore_backup", { serverId, backupId }, desktopOnly("백업 복원")),
};
