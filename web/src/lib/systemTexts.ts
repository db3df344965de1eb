import { useShellFacts, type RunningSystem } from "../shell/shellFacts";

/** The page's texts that name a system's own paths, programs and files. */
export interface SystemTexts {
  runtimeSaved: string;
  preTouchHint: string;
  javaPathPlaceholder: string;
  serverFolderPlaceholder: string;
  worldFolderPlaceholder: string;
  firewallHint: string;
  schedulerNote: string;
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
};

export function systemTexts(system: RunningSystem): SystemTexts {
  return system === "linux" ? LINUX : WINDOWS;
}

/** The texts of the system that the shell says runs it, those of the assumed one until it has answered. */
export function useSystemTexts(): SystemTexts {
  return systemTexts(useShellFacts().system);
}
