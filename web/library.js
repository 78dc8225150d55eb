// JavaScript helpers of Emscripten's that the SDL libraries built from
// Debian's sources call without asking the linker for them (Emscripten's own
// SDL port adds them by a setting): its browser audio resumes the audio
// context on the first gesture with autoResumeAudioContext.
mergeInto(LibraryManager.library, {
  cq_keep_sdl_helpers__deps: ['$autoResumeAudioContext', '$dynCall'],
  cq_keep_sdl_helpers: function () {},
});
