#pragma once
// The persistent boot objects: "Data" (with the "AdsManager" object it refers to), "RemoteSettings", the
// "SoundManager" with its EffectsSource and MusicSource children, and the "ObjectPool" of price pop-ups. Each survives
// scene loads.

// Makes them unless a Data object is already up; true when it made them.
bool MakeBootObjects();

inline constexpr int kPopupPoolSize = 12;
