// Browser-side helpers linked into the game's JS.
mergeInto(LibraryManager.library, {
  // SDL sizes the canvas at the device's pixel ratio. Above 2 a phone's screen shows no more
  // detail, but every frame would fill up to 2.25 times the pixels: stop at 2.
  emscripten_get_device_pixel_ratio: function() {
    var ratio = (typeof devicePixelRatio == 'number' && devicePixelRatio) || 1.0;
    return Math.min(ratio, 2.0);
  },
});
