// JavaScript the program links in: what the libraries built from source need
// of the runtime (SDL's audio wakes its context through autoResumeAudioContext).
mergeInto(LibraryManager.library, {
  jh_web_link__deps: ['$autoResumeAudioContext', '$dynCall'],
  jh_web_link: function () {}
});
