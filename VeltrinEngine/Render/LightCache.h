#pragma once

class ULevel;

// The renderer's per-level light list and light-map caches, held by the level. For now it only knows its
// level; the scene renderer fills it in.
class LightCache
{
public:
	void SetLevel(ULevel* level) { Level = level; }

	ULevel* Level = nullptr;
};
