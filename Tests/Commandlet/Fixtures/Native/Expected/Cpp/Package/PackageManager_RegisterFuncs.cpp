	// Copy/paste this into the PackageManager constructor
	NObject::RegisterFunctions();
	NActor::RegisterFunctions();
