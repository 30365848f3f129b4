// The game's frame in the worker: an OffscreenCanvas the game's size, one
// pixel a pixel, whose picture goes to the page as an ImageBitmap at each
// flip that changed it (drivers/software/web/SoftwareDriver.cpp hands over
// the changed rows). A canvas of a worker that never returns to its event
// loop shows nothing by itself: the bitmap is posted, and the page puts it
// on its own canvas, which it scales.
export class Screen {
  constructor() {
    this.canvas = null;
  }

  open(width, height) {
    this.canvas = new OffscreenCanvas(width, height);
    this.context = this.canvas.getContext('2d', { alpha: false });
    this.frame = new ImageData(width, height);
    postMessage({ screen: { width, height } });
  }

  // The frame is width pixels wide, RGBA, at `frame` in heap; runs lists
  // `count` pairs (first row, row count) at `at` in runs (an Int32Array).
  // Taking the bitmap leaves the canvas blank: the picture kept here is
  // drawn whole each time.
  present(heap, frame, width, runs, at, count) {
    for (let i = 0; i < count; ++i) {
      const first = runs[at + 2 * i], rows = runs[at + 2 * i + 1];
      const start = frame + first * width * 4;
      this.frame.data.set(heap.subarray(start, start + width * rows * 4), first * width * 4);
    }
    this.context.putImageData(this.frame, 0, 0);
    const bitmap = this.canvas.transferToImageBitmap();
    postMessage({ frame: bitmap }, [bitmap]);
  }
}
