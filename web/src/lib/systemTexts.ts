import type { RunningSystem } from "../shell/shellFacts";

/** The page's texts that name a system's own paths, programs and files. */
export interface SystemTexts {
  runtimeSaved: string;
  preTouchHint: string;
  javaPathPlaceholder: string;
  serverFolderPlaceholder: string;
  worldFolderPlaceholder: string;
}

const WINDOWS: SystemTexts = {
  runtimeSaved: "실행 설정을 저장하고 start.bat을 다시 만들었습니다.",
  preTouchHint:
    "-Xms와 -Xmx를 같게 쓰고, -XX:+AlwaysPreTouch로 작업관리자에 설정한 RAM이 더 빨리 반영되게 합니다.",
  javaPathPlaceholder: "java 또는 C:\\Program Files\\Java\\jdk-21\\bin\\java.exe",
  serverFolderPlaceholder: "예: D:\\MinecraftServers\\survival",
  worldFolderPlaceholder: "예: C:\\Users\\사용자\\AppData\\Roaming\\.minecraft\\saves\\새로운 세계",
};

const LINUX: SystemTexts = {
  runtimeSaved: "실행 설정을 저장하고 start.bat과 start.sh를 다시 만들었습니다.",
  preTouchHint:
    "-Xms와 -Xmx를 같게 쓰고, -XX:+AlwaysPreTouch로 시스템 모니터에 설정한 RAM이 더 빨리 반영되게 합니다.",
  javaPathPlaceholder: "java 또는 /usr/lib/jvm/java-21-openjdk-amd64/bin/java",
  serverFolderPlaceholder: "예: /home/사용자/MinecraftServers/survival",
  worldFolderPlaceholder: "예: /home/사용자/.minecraft/saves/새로운 세계",
};

export function systemTexts(system: RunningSystem): SystemTexts {
  return system === "linux" ? LINUX : WINDOWS;
}
