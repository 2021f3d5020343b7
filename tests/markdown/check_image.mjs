// Reads the HTML a Markdown renderer made of one image from standard input
// and checks it against the image file named first: the src, decoded by a
// WHATWG data: URL parser (Node's fetch), holds the file's exact bytes, and
// the alt text is the one named second. Exits 1 with the reason otherwise.
import { readFileSync } from "node:fs";

const [file, alt] = process.argv.slice(2);
const html = readFileSync(0, "utf8");
const source_ = /<img [^>]*src="([^"]*)"/.exec(html);
const alt_ = /<img [^>]*alt="([^"]*)"/.exec(html);
const image = source_ && alt_ ? [null, source_[1], alt_[1]] : null;
if (!image) {
  console.error("no img element with a src in: " + html.slice(0, 300));
  process.exit(1);
}
const unescape = (text) =>
  text.replace(/&quot;/g, '"').replace(/&lt;/g, "<").replace(/&gt;/g, ">").replace(/&amp;/g, "&");
const source = unescape(image[1]);
const response = await fetch(source);
const bytes = Buffer.from(await response.arrayBuffer());
if (!bytes.equals(readFileSync(file))) {
  console.error(`the src decodes to ${bytes.length} bytes, not the file's: ${source.slice(0, 80)}`);
  process.exit(1);
}
if (unescape(image[2]) !== alt) {
  console.error(`alt is "${unescape(image[2])}", not "${alt}"`);
  process.exit(1);
}
