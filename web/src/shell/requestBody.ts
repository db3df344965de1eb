/**
 * The largest file that the page sends in one command, such as a plugin or a server jar. The bridge's body
 * limit is derived from it (four characters per byte value plus a frame for the other arguments), and the
 * native side holds the same figure; a larger file is refused before it is read.
 */
export const MAX_PAGE_FILE_BYTES = 256 * 1024 * 1024;

/** The text that refuses a file above `MAX_PAGE_FILE_BYTES`. */
export function tooLargeFileMessage(fileName: string): string {
  return `${fileName} 파일이 너무 커서 추가할 수 없습니다.`;
}

/** How much of a file is encoded in one go. The page stays responsive between two slices. */
const SLICE_BYTES = 1024 * 1024;

const COMMA = ",".charCodeAt(0);
const ZERO = "0".charCodeAt(0);

/**
 * A command argument that travels as a JSON list of numbers from 0 to 255. It holds the list's finished text,
 * because building and serialising an array of a jar's size would block the page for many seconds.
 */
export class ByteList {
  constructor(readonly json: Blob) {}
}

/** Each byte in decimal digits, with a comma in front. */
function encodeSlice(bytes: Uint8Array): Blob {
  const text = new Uint8Array(bytes.length * ",255".length);
  let end = 0;
  for (let index = 0; index < bytes.length; index++) {
    const byte = bytes[index]!;
    text[end++] = COMMA;
    if (byte >= 100) text[end++] = ZERO + Math.trunc(byte / 100);
    if (byte >= 10) text[end++] = ZERO + (Math.trunc(byte / 10) % 10);
    text[end++] = ZERO + (byte % 10);
  }
  return new Blob([text.subarray(0, end)]);
}

/** The file's whole content in the form in which commands take a file. Fails when it cannot be read. */
export async function fileToBytes(file: Blob): Promise<ByteList> {
  const slices: Blob[] = [];
  for (let start = 0; start < file.size; start += SLICE_BYTES) {
    slices.push(encodeSlice(new Uint8Array(await file.slice(start, start + SLICE_BYTES).arrayBuffer())));
  }
  return new ByteList(new Blob(["[", new Blob(slices).slice(",".length), "]"]));
}

/** The arguments as JSON text, with each `ByteList` among them written out in its place. */
export function toRequestBody(args: object): string | Blob {
  const placeholder = crypto.randomUUID();
  const lists: Blob[] = [];
  const json = JSON.stringify(args, (_, value: unknown) => {
    if (!(value instanceof ByteList)) return value;
    lists.push(value.json);
    return placeholder;
  });
  if (lists.length === 0) return json;
  return new Blob(json.split(`"${placeholder}"`).flatMap((text, index) => [text, lists[index] ?? ""]));
}
