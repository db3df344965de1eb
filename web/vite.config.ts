import tailwindcss from "@tailwindcss/vite";
import react from "@vitejs/plugin-react";
import { defineConfig } from "vite";

export default defineConfig({
  base: "./",
  plugins: [react(), tailwindcss()],
  // `npm run dev` serves the browser preview: the page with sample answers in place of the native side.
  server: { port: 1420, strictPort: true },
});
