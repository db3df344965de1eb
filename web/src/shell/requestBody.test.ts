import { expect, test } from "vitest";
import { fileToBytes, toRequestBody } from "./requestBody";

test.each([0, 1, 256, 1024 * 1024 + 1])("a file of %i bytes travels as a plain number list", async (size) => {
  const bytes = Uint8Array.from({ length: size }, (_, index) => index % 257);
  const argumentsWith = (list: unknown) => ({ request: { name: '"야생"', list, port: 1 }, again: list });

  const body = toRequestBody(argumentsWith(await fileToBytes(new Blob([bytes]))));
  const text = await new Response(body).text();
  expect(text === JSON.stringify(argumentsWith([...bytes])), text.slice(0, 200)).toBe(true);
});
