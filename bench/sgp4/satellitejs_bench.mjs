// satellite.js on the element sets of bench_sgp4.cpp, the same one-minute steps over a day:
// nanoseconds per step (the least of five timed runs), after a warm-up so the JIT has compiled
// the propagation.
import * as satellite from 'satellite.js';

const sets = [
  ['low', '1 25544U 98067A   25350.51892361  .00016717  00000+0  29964-3 0  9994',
   '2 25544  51.6312 145.2786 0003915 310.5481  49.5218 15.49815437539129'],
  ['deep', '1 08195U 75081A   06176.33215444  .00000099  00000-0  11873-3 0   813',
   '2 08195  64.1586 279.0717 6877146 264.7651  20.2257  2.00491383225656'],
];
const steps = 1440;
let sink = 0;
for (const [name, l1, l2] of sets) {
  const satrec = satellite.twoline2satrec(l1, l2);
  const run = (rounds) => {
    for (let r = 0; r < rounds; ++r) {
      for (let i = 0; i < steps; ++i) {
        const pv = satellite.sgp4(satrec, i);
        sink += pv.position.x;
      }
    }
  };
  run(200);
  const rounds = 300;
  let ns = Infinity;
  for (let repeat = 0; repeat < 5; ++repeat) {
    const start = process.hrtime.bigint();
    run(rounds);
    ns = Math.min(ns, Number(process.hrtime.bigint() - start) / (rounds * steps));
  }
  console.log(`satellite.js ${name} ${ns.toFixed(1)}`);
}
if (Number.isNaN(sink)) console.log('');
