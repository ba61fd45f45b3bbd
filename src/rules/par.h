#pragma once
// The medal rule: a run earns its maze's medal when it took fewer physics steps than the par the
// bot set on that maze. A tie is no medal.

namespace mz {

constexpr bool beatsPar(long steps, long par) { return steps < par; }

}  // namespace mz
