import { useShellFacts, type ShellFacts } from "../shell/shellFacts";

/** The page's texts that name a system's own paths, programs and files, and where its icon sits. */
export interface SystemTexts {
  runtimeSaved: string;
  preTouchHint: string;
  javaPathPlaceholder: string;
  serverFolderPlaceholder: string;
  worldFolderPlaceholder: string;
  firewallHint: string;
  schedulerNote: string;
  /** The automation page's note while schedules are active: what closing does, and the way back. */
  keptRunningNote: string;
  /** After the page's own close request has left Emberkeep running: the way back. */
  reopenAfterClose: string;
  /** After the window was hidden for the schedules: the way back. */
  reopenFromIcon: string;
}

const WINDOWS: SystemTexts = {
  runtimeSaved: "실행 설정을 저장하고 start.bat을 다시 만들었습니다.",
  preTouchHint:
    "-Xms와 -Xmx를 같게 쓰고, -XX:+AlwaysPreTouch로 작업관리자에 설정한 RAM이 더 빨리 반영되게 합니다.",
  javaPathPlaceholder: "java 또는 C:\\Program Files\\Java\\jdk-21\\bin\\java.exe",
  serverFolderPlaceholder: "예: D:\\MinecraftServers\\survival",
  worldFolderPlaceholder: "예: C:\\Users\\사용자\\AppData\\Roaming\\.minecraft\\saves\\새로운 세계",
  firewallHint:
    "Windows 방화벽에서 Java 또는 Emberkeep 서버 폴더의 실행을 허용해야 같은 네트워크에서 접속할 수 있습니다.",
  schedulerNote:
    "컴퓨터가 꺼져 있거나 절전 상태이고 Emberkeep가 실행 중이 아니면 예약이 실행되지 않을 수 있습니다. 이 버전은 Windows 작업 스케줄러나 별도 시스템 서비스를 등록하지 않습니다.",
  keptRunningNote:
    "활성 예약이 있는 동안 X를 누르면 Emberkeep가 트레이에서 계속 실행됩니다. 작업 표시줄 오른쪽 알림 영역의 Emberkeep 아이콘으로 다시 열 수 있습니다.",
  reopenAfterClose: "작업 표시줄 오른쪽 알림 영역에서 다시 열 수 있습니다.",
  reopenFromIcon: "작업 표시줄 오른쪽 알림 영역의 Emberkeep 아이콘을 누르면 다시 열 수 있습니다.",
};

const LINUX: SystemTexts = {
  runtimeSaved: "실행 설정을 저장하고 start.bat과 start.sh를 다시 만들었습니다.",
  preTouchHint:
    "-Xms와 -Xmx를 같게 쓰고, -XX:+AlwaysPreTouch로 시스템 모니터에 설정한 RAM이 더 빨리 반영되게 합니다.",
  javaPathPlaceholder: "java 또는 /usr/lib/jvm/java-21-openjdk-amd64/bin/java",
  serverFolderPlaceholder: "예: /home/사용자/MinecraftServers/survival",
  worldFolderPlaceholder: "예: /home/사용자/.minecraft/saves/새로운 세계",
  firewallHint:
    "방화벽(ufw, firewalld 등)을 쓰는 경우 서버 포트를 열어야 같은 네트워크에서 접속할 수 있습니다.",
  schedulerNote:
    "컴퓨터가 꺼져 있거나 절전 상태이고 Emberkeep가 실행 중이 아니면 예약이 실행되지 않을 수 있습니다. 이 버전은 cron이나 systemd 타이머 같은 별도 시스템 서비스를 등록하지 않습니다.",
  keptRunningNote:
    "활성 예약이 있는 동안 X를 누르면 Emberkeep가 트레이에서 계속 실행됩니다. 패널의 알림 영역이나 상단 표시줄의 표시기 영역에 있는 Emberkeep 아이콘으로 다시 열 수 있습니다.",
  reopenAfterClose: "패널의 알림 영역이나 상단 표시줄의 표시기 영역에서 다시 열 수 있습니다.",
  reopenFromIcon:
    "패널의 알림 영역이나 상단 표시줄의 표시기 영역에 있는 Emberkeep 아이콘을 누르면 다시 열 수 있습니다.",
};

/** A run without a desktop has neither window nor icon: its page is opened from the address it printed. */
const REOPEN_FROM_ADDRESS =
  'Emberkeep를 실행할 때 출력된 "Emberkeep UI:" 주소로 이 페이지를 다시 열 수 있습니다.';
const WITHOUT_ICON: Pick<SystemTexts, "keptRunningNote" | "reopenAfterClose" | "reopenFromIcon"> = {
  keptRunningNote: `활성 예약이 있는 동안 이 페이지를 닫아도 Emberkeep와 예약은 계속 실행됩니다. ${REOPEN_FROM_ADDRESS}`,
  reopenAfterClose: REOPEN_FROM_ADDRESS,
  reopenFromIcon: REOPEN_FROM_ADDRESS,
};

const BY_ICON = {
  windows: { withIcon: WINDOWS, withoutIcon: { ...WINDOWS, ...WITHOUT_ICON } },
  linux: { withIcon: LINUX, withoutIcon: { ...LINUX, ...WITHOUT_ICON } },
};

export function systemTexts({ system, tray }: Pick<ShellFacts, "system" | "tray">): SystemTexts {
  const texts = BY_ICON[system === "linux" ? "linux" : "windows"];
  return tray ? texts.withIcon : texts.withoutIcon;
}

/** The texts of the run that the shell describes, those of the assumed one until it has answered. */
export function useSystemTexts(): SystemTexts {
  return systemTexts(useShellFacts());
}
