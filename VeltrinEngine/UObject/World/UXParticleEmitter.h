/*
 * Gives the particle emitters, their forces and a few related actors distinct C++ types that add
 * no fields or behaviour and take over their base's constructors. What the code fixes is the
 * hierarchy, which decides the base pointers an object converts to.
 */
#pragma once

#include "UObject/World/UActor.h"
#include "UObject/World/UInfo.h"

class UEmitterRC : public UActor
{
public:
	using UActor::UActor;
};

class UXParticleEmitter : public UActor
{
public:
	using UActor::UActor;
};

class UXEmitter : public UXParticleEmitter
{
public:
	using UXParticleEmitter::UXParticleEmitter;
};

class UXBeamEmitter : public UXEmitter
{
public:
	using UXEmitter::UXEmitter;
};

class UXMeshEmitter : public UXEmitter
{
public:
	using UXEmitter::UXEmitter;
};

class UXSpriteEmitter : public UXEmitter
{
public:
	using UXEmitter::UXEmitter;
};

class UXTrailEmitter : public UXEmitter
{
public:
	using UXEmitter::UXEmitter;
};

/* Sits beside UXEmitter, not below it: code that takes a UXEmitter accepts the beam, mesh, sprite
   and trail emitters but not this one. */
class UXWeatherEmitter : public UXParticleEmitter
{
public:
	using UXParticleEmitter::UXParticleEmitter;
};

class UXParticleForces : public UActor
{
public:
	using UActor::UActor;
};

class UVelocityForce : public UXParticleForces
{
public:
	using UXParticleForces::UXParticleForces;
};

class UKillParticleForce : public UXParticleForces
{
public:
	using UXParticleForces::UXParticleForces;
};

class UParticleConcentrateForce : public UXParticleForces
{
public:
	using UXParticleForces::UXParticleForces;
};

/* Derives straight from UActor, so it is not a UXParticleEmitter. */
class UXTrailParticle : public UActor
{
public:
	using UActor::UActor;
};

class UXRainRestrictionVolume : public UActor
{
public:
	using UActor::UActor;
};

class UEmitterGarbageCollector : public UInfo
{
public:
	using UInfo::UInfo;
};
