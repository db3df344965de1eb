import { toRequestBody } from "./requestBody";
import { shellToken } from "./session";

async function post<T>(path: string, body: object): Promise<T> {
  const response = await fetch(path, {
    method: "POST",
    headers: { "Content-Type": "application/json", "X-Emberkeep-Token": shellToken() },
    body: toRequestBody(body),
  }).catch((cause: unknown) => {
    throw new Error("Emberkeep 프로그램에 연결할 수 없습니다.", { cause });
  });

  if (response.ok) return response.json();
  if (response.status === 400) throw new Error(await response.json());
  if (response.status === 401) {
    throw new Error("Emberkeep 접속 정보가 만료되었습니다. 프로그램이 알려 준 새 주소로 다시 열어 주세요.");
  }
  throw new Error(`Emberkeep 프로그램이 요청을 처리하지 못했습니다. (HTTP ${response.status})`);
}

/** Runs a native command and answers its result. Fails with an error that holds the command's own text. */
export function invoke<T>(command: string, args: object = {}): Promise<T> {
  return post(`/ipc/${command}`, args);
}

/** Calls one of the shell's own facilities. */
export function callFacility<T>(
  operation: `${"app" | "window" | "updater" | "process"}/${string}`,
  args: object = {},
): Promise<T> {
  return post(`/shell/${operation}`, args);
}
