// Comparing two PNG pictures of the same size, decoded by the browser itself (no picture
// library in the tests), each first shrunk by `shrink` (so the edges of glyphs drawn by two
// rasterisers a pixel apart average out, while a missing word, button or picture does not):
// the mean difference of the colour channels (0 to 255) and the share of pixels where some
// channel differs by more than `far`.
export async function comparePictures(browser, first, second, { far = 32, shrink = 4 } = {}) {
  const context = await browser.newContext();
  const page = await context.newPage();
  try {
    return await page.evaluate(async ({ a, b, far, shrink }) => {
      const decode = async (base64) => {
        const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
        const bitmap = await createImageBitmap(new Blob([bytes], { type: "image/png" }));
        const width = Math.max(1, Math.round(bitmap.width / shrink));
        const height = Math.max(1, Math.round(bitmap.height / shrink));
        const canvas = new OffscreenCanvas(width, height);
        const context = canvas.getContext("2d");
        context.imageSmoothingQuality = "high";
        context.drawImage(bitmap, 0, 0, width, height);
        const picture = context.getImageData(0, 0, width, height);
        picture.original = [bitmap.width, bitmap.height];
        return picture;
      };
      const [left, right] = [await decode(a), await decode(b)];
      if (left.original.join() !== right.original.join()) {
        return { sameSize: false, sizes: [...left.original, ...right.original] };
      }
      let total = 0;
      let farPixels = 0;
      for (let at = 0; at < left.data.length; at += 4) {
        let most = 0;
        for (let channel = 0; channel < 3; ++channel) {
          const difference = Math.abs(left.data[at + channel] - right.data[at + channel]);
          total += difference;
          most = Math.max(most, difference);
        }
        if (most > far) {
          ++farPixels;
        }
      }
      const pixels = left.width * left.height;
      return { sameSize: true, meanDifference: total / (pixels * 3), farShare: farPixels / pixels };
    }, { a: first.toString("base64"), b: second.toString("base64"), far, shrink });
  } finally {
    await context.close();
  }
}
