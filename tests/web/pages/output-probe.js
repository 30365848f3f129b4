// What the test pages hear: an analyser on an AudioHost's output.
export function listenTo(host) {
  const analyser = host.context.createAnalyser();
  analyser.fftSize = 2048;
  host.output.connect(analyser);
  const samples = new Float32Array(analyser.fftSize);
  // The loudest sample of the last 2048 the output played.
  return () => {
    analyser.getFloatTimeDomainData(samples);
    return samples.reduce((most, sample) => Math.max(most, Math.abs(sample)), 0);
  };
}
